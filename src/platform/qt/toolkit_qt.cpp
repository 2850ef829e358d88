#include <QApplication>

#include "platform/toolkit.h"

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
