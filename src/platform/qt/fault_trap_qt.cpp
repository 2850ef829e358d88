// The fault trap's safe point: the toolkit's event loop, which runs between the program's
// operations, where no lock of the toolkit or the display library is held.
#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/toolkit.h"
#include "platform/x11/error_window_x11.h"

namespace platform {

bool WatchSafePoint(int fd, void (*atSafePoint)()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // The error window will need these after a fault, when the display library may be
    // locked by the interrupted code: learn them now, while all is well.
    error_window_x11::LearnAtoms();
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [atSafePoint] { atSafePoint(); });
    return true;
}

}  // namespace platform
