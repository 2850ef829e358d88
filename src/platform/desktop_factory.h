// Makes the desktop service. Each backend that provides one defines MakeDesktop; the build
// links exactly one. Where the backend finds no desktop panel (or no display at all), the
// panel calls do nothing and the foreground calls touch only the program's own windows.
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace platform {

// Made after the Toolkit; the caller owns it. Keeps which panel it hid, so that
// RestorePanel can show exactly that one again.
std::unique_ptr<Desktop> MakeDesktop();

}  // namespace platform
