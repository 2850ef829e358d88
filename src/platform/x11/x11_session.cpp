#include "platform/x11/x11_session.h"

#include <cstdlib>
#include <string_view>

#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

constexpr const char* PlatformVariable = "QT_QPA_PLATFORM";

// Names the toolkit gives its platforms with a screen of the session's own.
bool WantsSessionScreen(std::string_view platforms) {
    return platforms.empty() || platforms.find("xcb") != std::string_view::npos ||
           platforms.find("wayland") != std::string_view::npos;
}

bool XServerAnswers() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* display = XOpenDisplay(name);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

X11PlatformChoice::X11PlatformChoice() {
    const char* chosen = std::getenv(PlatformVariable);
    if (chosen) previous_ = chosen;
    const std::string_view platforms = chosen ? chosen : "";
    if (!WantsSessionScreen(platforms)) return;
    if (!XServerAnswers()) {
        missing_ = true;
        return;
    }
    if (platforms.starts_with("xcb")) return;  // X11 already, perhaps with options
    setenv(PlatformVariable, "xcb", 1);
    changed_ = true;
}

X11PlatformChoice::~X11PlatformChoice() {
    if (!changed_) return;
    if (previous_) {
        setenv(PlatformVariable, previous_->c_str(), 1);
    } else {
        unsetenv(PlatformVariable);
    }
}

}  // namespace platform::x11
