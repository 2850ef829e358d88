// The fault trap's safe point: the toolkit's event loop, which runs between the program's
// operations, where no lock of the toolkit or the display library is held.
#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/toolkit.h"

namespace platform {

bool WatchSafePoint(int fd, void (*atSafePoint)()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [atSafePoint] { atSafePoint(); });
    return true;
}

}  // namespace platform
