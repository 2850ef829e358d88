#include "platform/win32/subclassing.h"

namespace platform::win32 {

namespace {

constexpr wchar_t OldProcProperty[] = L"OldProc";

WNDPROC OldProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropW(hwnd, OldProcProperty)); }

}  // namespace

void Subclass(HWND hwnd, WNDPROC proc) {
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    SetPropW(hwnd, OldProcProperty, reinterpret_cast<HANDLE>(old));
}

LRESULT PassOn(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC old = OldProcOf(hwnd);
    if (message == WM_NCDESTROY) RemovePropW(hwnd, OldProcProperty);
    return old ? CallWindowProcW(old, hwnd, message, wparam, lparam)
               : DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace platform::win32
