// Detects press, click, enter and leave on the TransportWindow's controls by polling the
// pointer and the button state once per loop pass.
#pragma once

#include "core/app.h"
#include "core/enumerations.h"
#include "platform/types.h"
#include "platform/window_layer.h"

namespace minnow {

struct TrackerReport {
    MouseReport code = MouseReport::None;
    platform::NativeHandle window = 0;
};

// One poll for the given top-level window number.
TrackerReport PollMouseTracker(MouseTracker& tracker, platform::WindowLayer& windows,
                               platform::WindowNumber window);

}  // namespace minnow
