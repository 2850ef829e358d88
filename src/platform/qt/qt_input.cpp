#include "platform/qt/qt_input.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/common/wheel_distance.h"

namespace platform::qt {

HeldButtons HeldOf(Qt::MouseButtons buttons) {
    return HeldButtons{(buttons & Qt::LeftButton) != 0, (buttons & Qt::RightButton) != 0};
}

Key KeyOf(int qtKey) { return qtKey == Qt::Key_Space ? Key::Space : Key::Other; }

bool IsModifierKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_unknown:
            return true;
        default:
            return false;
    }
}

Message MessageOf(EventKind kind, const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return Message{kind, HeldOf(event.buttons()), Point{p.x(), p.y()}};
}

Event WheelEventOf(WindowNumber window, const QWheelEvent& event) {
    const int distance = event.angleDelta().y();
    if (distance == 0) return {};
    Event e;
    e.kind = EventKind::Wheel;
    e.window = window;
    e.wheelNotches = WheelNotchesOf(distance);
    e.held = HeldOf(event.buttons());
    return e;
}

}  // namespace platform::qt
