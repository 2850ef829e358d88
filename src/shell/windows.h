// Creates the two windows and their controls, and the TransportWindow's own procedure.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

void CreateTransportWindow(App& app);
void CreateVideoWindow(App& app);
// A press on the window's own background moves the window; everything else passes on.
platform::HookResult TransportSubclassProc(App& app, const platform::Message& message);

}  // namespace minnow
