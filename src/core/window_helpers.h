// Small helpers the main loop and the player share.
#pragma once

#include <cstdint>

#include "core/enumerations.h"

namespace minnow {

struct App;

// Wheel notches of a wheel event's wParam: -(d / 120) with d the signed high word, truncated
// towards zero. One notch away from the user gives -1.
std::int16_t WheelNotches(std::uint32_t wparam);

// True when the control exists and the pointer lies within its screen rectangle, every edge
// included (one pixel beyond the right and bottom edges counts).
bool IsPointerOverControl(App& app, ControlId control);

}  // namespace minnow
