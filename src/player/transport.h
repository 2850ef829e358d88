// The transport buttons' pictures and actions, driven by the mouse tracker's reports.
#pragma once

#include <optional>

#include "core/enumerations.h"
#include "platform/types.h"

namespace minnow {

struct App;

// The transport button whose control window is this native window, if any.
std::optional<ControlId> TransportButtonOf(App& app, platform::NativeHandle window);
// Reaction of one of the ten buttons to MousePress, MouseClick, MouseEnter or MouseLeave.
void ReactToMouse(App& app, MouseReport code, ControlId button);

}  // namespace minnow
