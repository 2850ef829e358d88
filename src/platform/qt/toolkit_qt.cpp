#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/toolkit.h"
#include "platform/x11/x11_session.h"

namespace platform {

namespace {
QApplication* application = nullptr;
}

Toolkit::Toolkit(int& argc, char** argv) {
    const x11::X11PlatformChoice platform;
    if (platform.DisplayMissing()) {
        std::fputs(
            "Minnow Player needs an X display and found none: it runs on X11, and in a Wayland "
            "session through Xwayland. Start it where DISPLAY names a running X server.\n",
            stderr);
        std::exit(0);
    }
    QApplication::setDesktopSettingsAware(true);
    application = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

Toolkit::~Toolkit() {
    delete application;
    application = nullptr;
}

}  // namespace platform
