#include "platform/x11/x11_session.h"

#include <cstdlib>
#include <string_view>

#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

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

bool ChooseX11Platform() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (!WantsSessionScreen(chosen ? chosen : "")) return true;
    if (!XServerAnswers()) return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

}  // namespace platform::x11
