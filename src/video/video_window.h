// How the VideoWindow reacts to the events the main loop hands it, and its close button.
#pragma once

#include <cstdint>

#include "platform/window_layer.h"

namespace minnow {

struct App;

// What the VideoWindow's input asks of playback. The loop runs it with the routines the
// transport window's wheel and space bar use.
struct VideoInput {
    enum class Kind { None, Wheel, SpaceBar };
    Kind kind = Kind::None;
    int wheelNotches = 0;  // Wheel: WheelNotches of the event
};

// The pass's event belongs to the VideoWindow: size, double click, press, wheel, move, key.
// Handles what is the window's own and returns what is playback's.
[[nodiscard]] VideoInput HandleVideoWindowEvent(App& app, const platform::Event& event);
// Every pass: the close button's normal or hover picture.
void VideoCloseButtonPictureStep(App& app);
// The close button's own message handling: a press holds it, a release over it stops and
// frees the medium and hides the VideoWindow. Every message is passed on.
platform::HookResult VideoCloseButtonProc(App& app, const platform::Message& message);

}  // namespace minnow
