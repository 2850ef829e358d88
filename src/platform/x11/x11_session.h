// Internal to the Qt backend: the display the toolkit is to use, chosen before it starts.
#pragma once

#include <optional>
#include <string>

namespace platform::x11 {

// The player drives the X server itself (pointer, buttons, panels, foreground), so it shows
// its windows on X11 only, in a Wayland session through Xwayland. Unless a platform without
// a screen was chosen on purpose (offscreen, minimal, ...), the toolkit started while this
// lives uses X11, whatever the session prefers. The choice is made in the environment the
// toolkit reads at its start; the destructor puts that back as it was, so that programs the
// player starts (the web browser) choose for themselves.
class X11PlatformChoice {
  public:
    X11PlatformChoice();
    ~X11PlatformChoice();
    X11PlatformChoice(const X11PlatformChoice&) = delete;
    X11PlatformChoice& operator=(const X11PlatformChoice&) = delete;

    // X11 is wanted and no X server answers on DISPLAY: nothing was changed then.
    bool DisplayMissing() const { return missing_; }

  private:
    std::optional<std::string> previous_;
    bool changed_ = false;
    bool missing_ = false;
};

}  // namespace platform::x11
