#include "core/window_helpers.h"

#include "core/app.h"

namespace minnow {

std::int16_t WheelNotches(const platform::Event& event) {
    return static_cast<std::int16_t>(-event.wheelNotches);
}

bool IsPointerOverControl(App& app, ControlId control) {
    auto& windows = app.platform.windows;
    if (!windows.ControlExists(control)) return false;
    const platform::Rect r = windows.ControlScreenRect(control);
    const platform::Point p = windows.CursorPos();
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

}  // namespace minnow
