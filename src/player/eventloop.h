// The program's one loop: a flat list of steps, run every 10 ms on the UI thread.
#pragma once

#include "platform/window_layer.h"

namespace minnow {

struct App;

// One pass of the loop. Returns false when the loop is to end (the CloseButton was clicked).
// A close event for either window ends the program (EndProgram: never returns), and so can
// the steps it runs (OpenMedia, the frame painting).
bool RunPass(App& app);
// Runs passes until the CloseButton ends the loop.
void RunMainLoop(App& app);

// The TransportWindow's own input: a double click on the banner or a press on the mascot
// opens the maker's site, the cursor is a hand over the mascot, the wheel steps the volume
// (not while the SeekBar has the focus) and the space bar pauses or resumes.
void HandleTransportWindowEvent(App& app, const platform::Event& event);
// The pass's event to its window: the TransportWindow's own input, or the VideoWindow's
// (its wheel and space bar work as the TransportWindow's do, the wheel even without a
// medium).
void WindowEventsStep(App& app, const platform::Event& event);
// The desktop session's step: serves the remote's queued requests in their order, then lets
// the session publish the state and hold or give back the screen saver.
void SessionStep(App& app, const platform::Event& event);

}  // namespace minnow
