// The desktop's requests (play, pause, stop, seek, volume, raise, quit, open a file, full
// screen), served in their order through the routines the transport keys, a drop, Alt+Enter
// and the SeekBar use.
#pragma once

namespace minnow {

struct App;

// Takes every request the session has queued since the last pass and acts on it as the keys
// would. Does nothing when the App has no session link.
void ServeRemoteRequests(App& app);

}  // namespace minnow
