#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_messages.h"
#include "platform/toolkit.h"
#include "platform/x11/x11_session.h"

namespace platform {

namespace {

QApplication* application = nullptr;

// What the toolkit sees of the command line: the program's name alone. Qt would otherwise
// take options such as -platform, -stylesheet or -qwindowgeometry from it, and the program
// reads no command line.
int toolkitArgc = 1;
char* toolkitArgv[] = {nullptr, nullptr};

}  // namespace

Toolkit::Toolkit(int& argc, char** argv) {
    qt::InstallMessageHandler();
    const x11::X11PlatformChoice platform;
    if (platform.DisplayMissing()) {
        std::fputs(
            "Minnow Player needs an X display and found none: it runs on X11, and in a Wayland "
            "session through Xwayland. Start it where DISPLAY names a running X server.\n",
            stderr);
        std::exit(0);
    }
    static char fallbackName[] = "minnow";
    toolkitArgv[0] = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName;
    toolkitArgc = 1;
    QApplication::setDesktopSettingsAware(true);
    application = new QApplication(toolkitArgc, toolkitArgv);
    QApplication::setQuitOnLastWindowClosed(false);
}

Toolkit::~Toolkit() {
    delete application;
    application = nullptr;
}

}  // namespace platform
