#include "platform/win32/seek_bar_drawing.h"

#include <optional>

#include "platform/common/seek_bar_geometry.h"
#include "platform/win32/native_objects.h"
#include "platform/win32/screen_scale.h"

namespace platform::win32 {

namespace {

HBRUSH BrushHandle(const PictureStore& pictures, BrushId brush) {
    const auto* native = static_cast<const NativeBrush*>(pictures.NativeBrushImage(brush));
    return native ? native->brush : nullptr;
}

// The geometry's skin pixels on the screen.
RECT Native(const Rect& r) { return ToScreen(RECT{r.left, r.top, r.right, r.bottom}); }

// A brush's pattern starts at the rectangle's corner unless an origin is given, as the Linux
// build paints it.
void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush, std::optional<POINT> origin = {}) {
    if (!brush) return;
    const POINT at = origin.value_or(POINT{rect.left, rect.top});
    POINT before{};
    SetBrushOrgEx(dc, at.x, at.y, &before);
    HGDIOBJ old = SelectObject(dc, brush);
    FillRect(dc, &rect, brush);
    SelectObject(dc, old);
    SetBrushOrgEx(dc, before.x, before.y, nullptr);
}

SeekBarGeometry GeometryOf(HWND bar) {
    RECT client{};
    GetClientRect(bar, &client);
    return SeekBarGeometry(ToSkin(client.right - client.left),
                           static_cast<int>(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0)),
                           static_cast<int>(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0)));
}

}  // namespace

bool DrawSeekBarPart(const NMCUSTOMDRAW& draw, HWND bar, const SeekBarBrushes& brushes,
                     const PictureStore& pictures, LRESULT& result) {
    if (draw.dwDrawStage != CDDS_PREPAINT) return false;
    RECT client{};
    GetClientRect(bar, &client);
    FillWithBrush(draw.hdc, client, BrushHandle(pictures, brushes.back), POINT{0, 0});
    const SeekBarGeometry geometry = GeometryOf(bar);
    const HBRUSH thumb = BrushHandle(pictures, brushes.thumb);
    FillWithBrush(draw.hdc, Native(geometry.Channel()), BrushHandle(pictures, brushes.channel));
    for (const Rect& tick : geometry.Ticks()) FillWithBrush(draw.hdc, Native(tick), thumb);
    const int position = static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0));
    FillWithBrush(draw.hdc, Native(geometry.Thumb(position)), thumb);
    result = CDRF_SKIPDEFAULT;
    return true;
}

bool SeekBarBackground(HDC dc, const SeekBarBrushes& brushes, const PictureStore& pictures,
                       LRESULT& result) {
    HBRUSH back = BrushHandle(pictures, brushes.back);
    if (!back) return false;
    SetBkMode(dc, TRANSPARENT);
    result = reinterpret_cast<LRESULT>(back);
    return true;
}

int SeekBarValueAt(HWND bar, int x) { return GeometryOf(bar).ValueAt(ToSkin(x)); }

}  // namespace platform::win32
