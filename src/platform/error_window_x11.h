// Internal to the Qt error window: the X11 parts. Off X11 every call does nothing.
#pragma once

namespace platform::error_window_x11 {

// Releases any pointer or keyboard grab of the program's X connection, flushes it, and
// learns the atoms IsCloseRequest needs.
void Prepare();
// Whether the native event (an xcb_generic_event_t) is the window manager asking one of our
// windows to close (WM_PROTOCOLS / WM_DELETE_WINDOW). False before Prepare().
bool IsCloseRequest(const void* xcbEvent);

}  // namespace platform::error_window_x11
