#include "platform/x11/pointer_watch.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

namespace platform::x11 {

PointerWatch& PointerWatch::Instance() {
    static PointerWatch* watch = new PointerWatch;  // lives as long as the application
    return *watch;
}

PointerWatch::PointerWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

std::optional<PointerWatch::Reading> PointerWatch::Read() const {
    if (needsFix_ || latest_.left || latest_.middle || latest_.right) return std::nullopt;
    return latest_;
}

void PointerWatch::Fix(const Reading& reading) {
    latest_ = reading;
    needsFix_ = false;
}

// Only the native windows' own events: a widget's enter and leave also come when the pointer
// crosses between it and its children.
bool PointerWatch::eventFilter(QObject* object, QEvent* event) {
    if (!object->isWindowType()) return false;
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            needsFix_ = true;
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF at = mouse->globalPosition();
            latest_.x = qRound(at.x()), latest_.y = qRound(at.y());
            const Qt::MouseButtons held = mouse->buttons();
            latest_.left = held & Qt::LeftButton;
            latest_.middle = held & Qt::MiddleButton;
            latest_.right = held & Qt::RightButton;
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace platform::x11
