// Internal to the Windows backend: the whole factor the skin is shown at on this screen.
//
// The program is DPI aware, so the system does not stretch its windows; instead every
// backend call that takes or gives a position or size works in the skin's own pixels (as at
// 96 DPI), and the backend turns them into the screen's by this factor: pictures repeat each
// pixel factor x factor times, without smoothing.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// floor(the screen's DPI / 96), at least 1; read once, when first asked.
int ScreenScale();

// Skin pixels to the screen's.
inline int ToScreen(int skin) { return skin * ScreenScale(); }
// The screen's pixels to the skin pixel that covers them (rounding down, also left of 0).
int ToSkin(int screen);
POINT ToSkin(POINT screen);
RECT ToScreen(const RECT& skin);

}  // namespace platform::win32
