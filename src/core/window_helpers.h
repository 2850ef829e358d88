// Small helpers the main loop and the player share.
#pragma once

#include <cstdint>

#include "core/enumerations.h"

namespace minnow {

struct App;

// Wheel notches of a wheel event, counted the other way: one notch away from the user gives
// -1, a turn under one notch 0.
std::int16_t WheelNotches(const platform::Event& event);

// True when the control exists and the pointer lies within its screen rectangle, every edge
// included (one pixel beyond the right and bottom edges counts).
bool IsPointerOverControl(App& app, ControlId control);

}  // namespace minnow
