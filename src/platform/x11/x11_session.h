// Internal to the Qt backend: the display the toolkit is to use, chosen before it starts.
#pragma once

namespace platform::x11 {

// The player drives the X server itself (pointer, buttons, panels, foreground), so it shows
// its windows on X11 only, in a Wayland session through Xwayland. Unless a platform without
// a screen was chosen on purpose (offscreen, minimal, ...), this makes the toolkit use X11,
// whatever the session prefers. Returns false when X11 is wanted and no X server answers
// on DISPLAY; nothing is changed then.
bool ChooseX11Platform();

}  // namespace platform::x11
