#include "player/mouse_tracker.h"

namespace minnow {

namespace {

using platform::MouseButton;
using platform::WindowLayer;

MouseReport PrimaryCheck(MouseTracker& t, WindowLayer& windows, bool active) {
    MouseReport result = MouseReport::None;
    if (active) {
        t.cursorPoint = windows.CursorPos();
        const platform::NativeHandle h = windows.WindowFromPoint(t.cursorPoint);
        t.hoverWindow = h;
        if (t.pressState == PressState::Idle && windows.IsButtonDown(t.primaryKey)) {
            t.trackedWindow = h;
            t.pressState = PressState::PrimaryHeld;
            result = MouseReport::MousePress;
        } else if (t.pressState == PressState::PrimaryHeld && !windows.IsButtonDown(t.primaryKey)) {
            if (h == t.trackedWindow) result = MouseReport::MouseClick;
            t.pressState = PressState::Idle;
        }
    }
    if (t.suppressCount > 0) {
        result = MouseReport::None;
        --t.suppressCount;
    }
    return result;
}

// Returns true with the report when the secondary check ends the poll.
bool SecondaryCheck(MouseTracker& t, WindowLayer& windows, TrackerReport& report) {
    t.cursorPoint = windows.CursorPos();
    const platform::NativeHandle h = windows.WindowFromPoint(t.cursorPoint);
    if (t.pressState == PressState::Idle && windows.IsButtonDown(t.secondaryKey)) {
        t.trackedWindow = h;
        t.pressState = PressState::SecondaryHeld;
        // The secondary button acts as the primary one on whatever lies under the pointer.
        windows.InjectLeftButton(platform::ButtonMotion::Press);
        report = {MouseReport::MouseSecondaryPress, 0};
        return true;
    }
    if (t.pressState == PressState::SecondaryHeld && !windows.IsButtonDown(t.secondaryKey)) {
        windows.InjectLeftButton(platform::ButtonMotion::Release);
        t.suppressCount = 2;
        t.pressState = PressState::Idle;
        if (h == t.trackedWindow) {
            report = {MouseReport::MouseSecondaryClick, 0};
            return true;
        }
    }
    return false;
}

TrackerReport EnterLeaveCheck(MouseTracker& t, WindowLayer& windows) {
    const platform::NativeHandle h = windows.WindowFromPoint(t.cursorPoint);
    if (h == t.trackedWindow) return {};
    if (h == t.pendingWindow) {
        t.trackedWindow = h;
        return {MouseReport::MouseEnter, t.hoverWindow};
    }
    t.pendingWindow = h;
    return {MouseReport::MouseLeave, t.trackedWindow};
}

}  // namespace

TrackerReport PollMouseTracker(MouseTracker& t, WindowLayer& windows,
                               platform::WindowNumber window) {
    if (!t.initialised) {
        // Read once: a later change of the setting is not noticed.
        const bool swapped = windows.ButtonsSwapped();
        t.primaryKey = swapped ? MouseButton::Right : MouseButton::Left;
        t.secondaryKey = swapped ? MouseButton::Left : MouseButton::Right;
        t.initialised = true;
    }
    const platform::NativeHandle own = windows.WindowHandle(window);
    const bool active = own != 0 && windows.ActiveWindow() == own;

    const MouseReport primary = PrimaryCheck(t, windows, active);
    if (primary != MouseReport::None) return {primary, t.trackedWindow};

    TrackerReport report;
    if (active && SecondaryCheck(t, windows, report)) return report;
    return EnterLeaveCheck(t, windows);
}

}  // namespace minnow
