// How the VideoWindow reacts to the events the main loop hands it, and its close button.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

// The pass's event belongs to the VideoWindow: size, double click, press, wheel, move, key.
void HandleVideoWindowEvent(App& app, const platform::Event& event);
// Every pass: the close button's normal or hover picture.
void VideoCloseButtonPictureStep(App& app);
// The close button's own message handling: a press holds it, a release over it stops and
// frees the medium and hides the VideoWindow. Every message is passed on.
platform::HookResult VideoCloseButtonProc(App& app, const platform::Message& message);

}  // namespace minnow
