// Internal to the Windows window layer: the seek bar (the common track bar) drawn with the
// owner's brushes instead of the system's look.
#pragma once

#include "platform/picture_store.h"
#include "platform/win32/windows_api.h"
#include "platform/window_layer.h"

namespace platform::win32 {

// Answers the bar's NM_CUSTOMDRAW: channel, thumb and the tick marks at the two ends of the
// range filled with the brushes. False for a stage or part it leaves to the system.
bool DrawSeekBarPart(const NMCUSTOMDRAW& draw, HWND bar, const SeekBarBrushes& brushes,
                     const PictureStore& pictures, LRESULT& result);
// Answers the bar's WM_CTLCOLORSTATIC with the back brush; false without one.
bool SeekBarBackground(HDC dc, const SeekBarBrushes& brushes, const PictureStore& pictures,
                       LRESULT& result);

}  // namespace platform::win32
