// Internal to the Qt backend: what Qt does not expose of the X server. Every call answers
// "not available" (nullopt, false, 0) when the program does not run on X11.
#pragma once

#include <optional>

#include "platform/types.h"

struct _XDisplay;  // Xlib's Display

namespace platform::x11 {

// The toolkit's own connection to the X server; nullptr off X11 or before the toolkit.
_XDisplay* XDisplay();

std::optional<Point> PointerPosition();
// State of a physical button (1 left, 2 right), whatever the pointer mapping says.
std::optional<bool> PhysicalButtonDown(int physicalButton);
bool ButtonsSwapped();
// Presses or releases a physical button at the pointer, as the user would.
void InjectButton(int physicalButton, bool down);
// Keeps a window out of the task bar and the pager. The window manager forgets that when
// the window is hidden: call it again after every show.
void SetSkipTaskbar(unsigned long long window);
// Gives a window an empty title: the toolkit would put the program's name in its place.
void SetEmptyTitle(unsigned long long window);

}  // namespace platform::x11
