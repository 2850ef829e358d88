// The desktop of this platform: X11 (EWMH) through the toolkit's own X connection. Without an
// X display (the offscreen platform) there is no panel, and the panel and foreground calls
// only touch the program's own windows.
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace platform {

// Made after the Toolkit; the caller owns it. Keeps which panel it hid, so that
// RestorePanel can show exactly that one again.
std::unique_ptr<Desktop> MakeDesktop();

}  // namespace platform
