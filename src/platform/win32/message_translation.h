// Internal to the Windows window layer: the system's messages, said in the layer's terms.
#pragma once

#include "platform/win32/windows_api.h"
#include "platform/window_layer.h"

namespace platform::win32 {

// Mouse messages the hooks see: primary button down, up, double click and pointer moves.
bool IsHookedMouseMessage(UINT message);
// A hooked mouse message (IsHookedMouseMessage) in the receiver's client coordinates.
Message MessageOf(UINT message, WPARAM wparam, LPARAM lparam);
// The window's event for an input message: the mouse messages above but the release, the
// wheel and a key going down; kind None for any other message.
Event InputEventOf(WindowNumber window, UINT message, WPARAM wparam);
// An event of the window that carries nothing more (Size, Close, Activate).
Event EventOf(WindowNumber window, EventKind kind);
Event ControlEventOf(WindowNumber window, ControlNumber control);
Event MenuEventOf(WindowNumber window, MenuItem item);

}  // namespace platform::win32
