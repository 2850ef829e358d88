// Internal to the Windows window layer: the seek bar (the common track bar) drawn with the
// owner's brushes instead of the system's look.
#pragma once

#include "platform/picture_store.h"
#include "platform/win32/windows_api.h"
#include "platform/window_layer.h"

namespace platform::win32 {

// Answers the bar's NM_CUSTOMDRAW: the whole bar (back, channel, the tick marks at the two
// ends of the range, thumb) painted with the brushes where the shared seek-bar geometry puts
// them, so that it looks as on Linux whatever the system's track bar measures; the system
// draws nothing of it. False for the stages after the first.
bool DrawSeekBarPart(const NMCUSTOMDRAW& draw, HWND bar, const SeekBarBrushes& brushes,
                     const PictureStore& pictures, LRESULT& result);
// Answers the bar's WM_CTLCOLORSTATIC with the back brush; false without one.
bool SeekBarBackground(HDC dc, const SeekBarBrushes& brushes, const PictureStore& pictures,
                       LRESULT& result);
// The value a click or a drag at x of the bar (client pixels) stands for, by the same geometry.
int SeekBarValueAt(HWND bar, int x);

}  // namespace platform::win32
