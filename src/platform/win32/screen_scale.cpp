#include "platform/win32/screen_scale.h"

#include <algorithm>

namespace platform::win32 {

namespace {

constexpr int SkinDpi = 96;

int ReadScreenScale() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 1;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return std::max(dpi / SkinDpi, 1);
}

}  // namespace

int ScreenScale() {
    static const int scale = ReadScreenScale();
    return scale;
}

int ToSkin(int screen) {
    const int scale = ScreenScale();
    return screen >= 0 ? screen / scale : -((-screen + scale - 1) / scale);
}

POINT ToSkin(POINT screen) { return POINT{ToSkin(screen.x), ToSkin(screen.y)}; }

RECT ToScreen(const RECT& skin) {
    return RECT{ToScreen(skin.left), ToScreen(skin.top), ToScreen(skin.right),
                ToScreen(skin.bottom)};
}

}  // namespace platform::win32
