#include "platform/win32/seek_bar_drawing.h"

#include <algorithm>
#include <array>

#include "platform/win32/native_objects.h"

namespace platform::win32 {

namespace {

constexpr int TickLength = 2;

HBRUSH BrushHandle(const PictureStore& pictures, BrushId brush) {
    const auto* native = static_cast<const NativeBrush*>(pictures.NativeBrushImage(brush));
    return native ? native->brush : nullptr;
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
    if (!brush) return;
    HGDIOBJ old = SelectObject(dc, brush);
    FillRect(dc, &rect, brush);
    SelectObject(dc, old);
}

// One-pixel marks below the thumb, under its centre at either end of its travel.
std::array<RECT, 2> EndTicks(HWND bar) {
    RECT channel{}, thumb{}, client{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(bar, &client);
    const int half = (thumb.right - thumb.left) / 2;
    const int top = std::min<int>(thumb.bottom + 1, client.bottom - TickLength);
    const int first = channel.left + half;
    const int last = channel.right - 1 - half;
    return {RECT{first, top, first + 1, top + TickLength},
            RECT{last, top, last + 1, top + TickLength}};
}

}  // namespace

bool DrawSeekBarPart(const NMCUSTOMDRAW& draw, HWND bar, const SeekBarBrushes& brushes,
                     const PictureStore& pictures, LRESULT& result) {
    if (draw.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW;
        return true;
    }
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT) return false;
    switch (draw.dwItemSpec) {
        case TBCD_THUMB:
            FillWithBrush(draw.hdc, draw.rc, BrushHandle(pictures, brushes.thumb));
            break;
        case TBCD_CHANNEL:
            FillWithBrush(draw.hdc, draw.rc, BrushHandle(pictures, brushes.channel));
            break;
        case TBCD_TICS:
            // The rectangle given for the tick marks is not theirs (empty, or the whole
            // control): the two marks at the ends of the range are placed here.
            for (const RECT& tick : EndTicks(bar))
                FillWithBrush(draw.hdc, tick, BrushHandle(pictures, brushes.thumb));
            break;
        default:
            return false;
    }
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

}  // namespace platform::win32
