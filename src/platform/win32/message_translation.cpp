#include "platform/win32/message_translation.h"

#include "platform/common/wheel_distance.h"
#include "platform/win32/screen_scale.h"

namespace platform::win32 {

namespace {

HeldButtons HeldOf(WPARAM wparam) {
    return HeldButtons{(wparam & MK_LBUTTON) != 0, (wparam & MK_RBUTTON) != 0};
}

EventKind MouseKindOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            return EventKind::ButtonDown;
        case WM_LBUTTONUP:
            return EventKind::ButtonUp;
        case WM_LBUTTONDBLCLK:
            return EventKind::DoubleClick;
        case WM_MOUSEMOVE:
            return EventKind::PointerMove;
        default:
            return EventKind::None;
    }
}

}  // namespace

bool IsHookedMouseMessage(UINT message) { return MouseKindOf(message) != EventKind::None; }

Message MessageOf(UINT message, WPARAM wparam, LPARAM lparam) {
    const POINT at = ToSkin(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    return Message{MouseKindOf(message), HeldOf(wparam), Point{at.x, at.y}};
}

Event InputEventOf(WindowNumber window, UINT message, WPARAM wparam) {
    Event e = EventOf(window, EventKind::None);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
            e.kind = MouseKindOf(message);
            e.held = HeldOf(wparam);
            break;
        case WM_MOUSEWHEEL:
            e.kind = EventKind::Wheel;
            e.wheelNotches = WheelNotchesOf(GET_WHEEL_DELTA_WPARAM(wparam));
            e.held = HeldOf(GET_KEYSTATE_WPARAM(wparam));
            break;
        case WM_KEYDOWN:
            e.kind = EventKind::Key;
            e.key = wparam == VK_SPACE ? Key::Space : Key::Other;
            break;
        default:
            break;
    }
    return e;
}

Event EventOf(WindowNumber window, EventKind kind) {
    Event e;
    e.kind = kind;
    e.window = window;
    return e;
}

Event ControlEventOf(WindowNumber window, ControlNumber control) {
    Event e = EventOf(window, EventKind::Control);
    e.control = control;
    return e;
}

Event MenuEventOf(WindowNumber window, MenuItem item) {
    Event e = EventOf(window, EventKind::Menu);
    e.menuItem = item;
    return e;
}

}  // namespace platform::win32
