#include "core/window_helpers.h"

#include "core/app.h"

namespace minnow {

std::int16_t WheelNotches(std::uint32_t wparam) {
    const auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam >> 16));
    return static_cast<std::int16_t>(-(distance / 120));
}

bool IsPointerOverControl(App& app, ControlId control) {
    auto& windows = app.platform.windows;
    if (!windows.ControlExists(Num(control))) return false;
    const platform::Rect r = windows.ControlScreenRect(Num(control));
    const platform::Point p = windows.CursorPos();
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

}  // namespace minnow
