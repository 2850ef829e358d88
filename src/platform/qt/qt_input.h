// Internal to the Qt window layer: Qt's input, said in the window layer's terms.
#pragma once

#include <Qt>

#include "platform/window_layer.h"

class QMouseEvent;
class QWheelEvent;

namespace platform::qt {

HeldButtons HeldOf(Qt::MouseButtons buttons);
// The layer's name of a key; Other for every key it does not name.
Key KeyOf(int qtKey);
// True for a key that only modifies others (Shift, Alt, ...): no key event of its own.
bool IsModifierKey(int qtKey);
// A mouse message in the receiver's client coordinates.
Message MessageOf(EventKind kind, const QMouseEvent& event);
// A Wheel event of the window, in whole notches; kind None for a turn of no vertical distance.
Event WheelEventOf(WindowNumber window, const QWheelEvent& event);

}  // namespace platform::qt
