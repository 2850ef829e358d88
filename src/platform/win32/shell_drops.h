// Internal to the Windows window layer: files dropped from the shell (WM_DROPFILES).
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// The first dropped entry that is an existing file, not a folder, as UTF-8; "" when there is
// none, and for every drop while a modal box or dialog of ours is up or the window is
// disabled. Finishes the drop either way.
std::string TakeDroppedFile(HWND window, HDROP drop);

}  // namespace platform::win32
