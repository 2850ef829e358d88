// The program's one loop: a flat list of steps, run every 10 ms on the UI thread.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

// One pass of the loop. Returns false when the loop is to end (the CloseButton was clicked).
bool RunPass(App& app);
// Runs passes until the CloseButton ends the loop.
void RunMainLoop(App& app);

// The TransportWindow's own input: hot spots, cursor, wheel, space.
void HandleTransportWindowEvent(App& app, const platform::Event& event);

}  // namespace minnow
