// Internal to the Windows window layer: our procedures in place of a window's or a
// control's, the replaced one kept in the window property "OldProc".
#pragma once

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// Replaces the window's procedure, keeping the replaced one in "OldProc".
void Subclass(HWND hwnd, WNDPROC proc);
// Hands the message to the replaced procedure (the default one when there is none); the
// property goes with the window on WM_NCDESTROY.
LRESULT PassOn(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace platform::win32
