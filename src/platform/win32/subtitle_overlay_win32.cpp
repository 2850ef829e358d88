#include "platform/win32/subtitle_overlay_win32.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

constexpr wchar_t ClassName[] = L"MinnowSubtitle";
constexpr COLORREF Key = RGB(255, 0, 255);  // the see-through colour; no letter has it
constexpr COLORREF Letters = RGB(255, 255, 255);
constexpr COLORREF Outline = RGB(16, 16, 16);
constexpr int LinesPerPicture = 18;  // the letters' height: an eighteenth of the picture's
constexpr int MinimumPixels = 10;
constexpr UINT Layout = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

bool RegisterOnce(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = ClassName;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

SubtitleOverlay::~SubtitleOverlay() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

bool SubtitleOverlay::Create(HWND owner) {
    if (window_ && owner_ == owner) return true;
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    if (!RegisterOnce(&SubtitleOverlay::Proc)) return false;
    // Owned: always above the video window, hidden and shown with it, never on the taskbar.
    window_ = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ClassName, L"",
        WS_POPUP, 0, 0, 1, 1, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) return false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetLayeredWindowAttributes(window_, Key, 0, LWA_COLORKEY);
    owner_ = owner;
    return true;
}

void SubtitleOverlay::Show(HWND pictureWindow, const RECT& picture, const std::string& text) {
    const std::wstring wide = Widen(text);
    if (wide.empty()) {
        Hide();
        return;
    }
    const HWND owner = GetAncestor(pictureWindow, GA_ROOT);
    if (window_ && IsWindowVisible(window_) && owner == owner_ && wide == text_ &&
        picture == picture_)
        return;
    if (!Create(owner)) return;
    const int height =
        std::max(MinimumPixels, static_cast<int>(picture.bottom - picture.top) / LinesPerPicture);
    if (height != fontHeight_ || !font_) {
        if (font_) DeleteObject(font_);
        // Without smoothing: a blended edge would take on the see-through colour.
        font_ = CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, L"Tahoma");
        fontHeight_ = height;
        outline_ = std::max(2, height / 12);
    }
    text_ = wide;
    picture_ = picture;
    const RECT box = TextBox();
    SetWindowPos(window_, HWND_TOP, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
}

void SubtitleOverlay::Hide() {
    if (window_ && IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
    text_.clear();
}

RECT SubtitleOverlay::TextBox() const {
    const int width = (picture_.right - picture_.left) * 9 / 10;
    RECT measured{0, 0, std::max(width, 1), 0};
    if (HDC dc = GetDC(window_)) {
        const HGDIOBJ old = SelectObject(dc, font_);
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured,
                  Layout | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
    }
    const int w = std::min<int>(measured.right + 2 * outline_, picture_.right - picture_.left);
    const int h = std::min<int>(measured.bottom + 2 * outline_, picture_.bottom - picture_.top);
    const int bottom = picture_.bottom - (picture_.bottom - picture_.top) / 20;
    const int left = picture_.left + (picture_.right - picture_.left - w) / 2;
    const int top = std::max<int>(picture_.top, bottom - h);
    return RECT{left, top, left + w, top + h};
}

void SubtitleOverlay::Paint(HDC dc) const {
    RECT area{};
    GetClientRect(window_, &area);
    HBRUSH key = CreateSolidBrush(Key);
    FillRect(dc, &area, key);
    DeleteObject(key);
    const HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    RECT inner{area.left + outline_, area.top + outline_, area.right - outline_,
               area.bottom - outline_};
    auto draw = [&](int dx, int dy, COLORREF colour) {
        RECT at{inner.left + dx, inner.top + dy, inner.right + dx, inner.bottom + dy};
        SetTextColor(dc, colour);
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &at, Layout);
    };
    for (int dy = -outline_; dy <= outline_; ++dy)
        for (int dx = -outline_; dx <= outline_; ++dx)
            if (dx * dx + dy * dy <= outline_ * outline_ + 1) draw(dx, dy, Outline);
    draw(0, 0, Letters);
    SelectObject(dc, old);
}

LRESULT CALLBACK SubtitleOverlay::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SubtitleOverlay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // clicks go to the picture beneath
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (self) self->Paint(dc);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::win32
