// Internal to the Qt error window: the X11 parts. Off X11 every call does nothing.
#pragma once

namespace platform::error_window_x11 {

// Learns the atoms IsCloseRequest needs. Talks to Xlib, so only while the program is healthy:
// after a fault the interrupted code may hold the Xlib display lock.
void LearnAtoms();
// Whether the native event (an xcb_generic_event_t) is the window manager asking one of our
// windows to close (WM_PROTOCOLS / WM_DELETE_WINDOW). False before LearnAtoms().
bool IsCloseRequest(const void* xcbEvent);

}  // namespace platform::error_window_x11
