#include "platform/win32/video_surface.h"

#include "platform/win32/screen_scale.h"

namespace platform::win32 {

void VideoSurface::SetPlacement(int x, int y, int width, int height) {
    placement_ = ToScreen(RECT{x, y, x + width, y + height});
    placementSet_ = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void VideoSurface::Paint(HDC dc, const RECT& client) {
    const RECT target = placementSet_ ? placement_ : client;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!EqualRect(&target, &client)) FillRect(dc, &client, black);
    const VideoFrame& f = *frames_.Shown();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = f.stride / 4;
    info.bmiHeader.biHeight = -f.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, 0, 0, f.width, f.height, f.pixels, &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace platform::win32
