// Internal to the Windows window layer: the tooltips that show the buttons' names.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// Adds or renames (shown) or removes the tooltip of a control of the owner window. tooltips
// is the owner's tooltip window, made here with the first tooltip shown and kept by the
// caller; it goes with the owner.
void SetToolTip(HWND owner, HWND& tooltips, HWND control, const std::string& name, bool shown);

}  // namespace platform::win32
