// Creates the two windows and their controls, and the TransportWindow's own procedure.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

// Creates the TransportWindow centred on the screen with its fonts, background, controls,
// hook and Alt+Enter, fades it in and brings it to the foreground. When the window cannot be
// created, shows "Initialize error" and ends the program (EndProgram: never returns).
void CreateTransportWindow(App& app);
// Creates the VideoWindow hidden, with its background, the VideoArea, the VideoCloseButton
// and its hook, the FramePicture and the frame's font. Never ends the program.
void CreateVideoWindow(App& app);
// A press on the window's own background moves the window; everything else passes on.
platform::HookResult TransportSubclassProc(App& app, const platform::Message& message);

}  // namespace minnow
