// Detects press, click, enter and leave on the TransportWindow's controls by polling the
// pointer and the button state once per loop pass.
#pragma once

#include "platform/types.h"
#include "platform/window_layer.h"
#include "shell/enumerations.h"

namespace minnow {

// Which button the tracker follows from its press to its release.
enum class PressState { Idle, PrimaryHeld, SecondaryHeld };

struct MouseTracker {
    bool initialised = false;
    platform::MouseButton primaryKey = platform::MouseButton::Left;
    platform::MouseButton secondaryKey = platform::MouseButton::Right;
    platform::Point cursorPoint;
    platform::NativeHandle hoverWindow = 0;
    platform::NativeHandle trackedWindow = 0;
    platform::NativeHandle pendingWindow = 0;
    PressState pressState = PressState::Idle;
    int suppressCount = 0;
};

struct TrackerReport {
    MouseReport code = MouseReport::None;
    platform::NativeHandle window = 0;
};

// One poll for the given top-level window number.
TrackerReport PollMouseTracker(MouseTracker& tracker, platform::WindowLayer& windows, int window);

}  // namespace minnow
