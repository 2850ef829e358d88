#include <QApplication>

#include "platform/toolkit.h"

namespace platform {

namespace {
QApplication* application = nullptr;
}

Toolkit::Toolkit(int& argc, char** argv) {
    QApplication::setDesktopSettingsAware(true);
    application = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

Toolkit::~Toolkit() {
    delete application;
    application = nullptr;
}

}  // namespace platform
