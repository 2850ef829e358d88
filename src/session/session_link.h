// The player's link to the desktop session: the remote control (media keys, panel applets)
// and keeping the screen awake while a film plays. Runs as one step of the main loop; the
// desktop's requests wait in the remote's queue until that step acts on them through the
// routines the transport keys use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media_remote.h"
#include "platform/screen_saver.h"
#include "platform/window_layer.h"

namespace minnow {

struct App;

struct SessionLink {
    platform::MediaRemote& remote;
    // Tried in order for each film; the first that takes the request holds it.
    std::vector<platform::ScreenSaverInhibitor*> inhibitors{};
    platform::ScreenSaverInhibitor* holding = nullptr;
    bool noInhibitor = false;  // none took the request for the film now playing

    std::uint32_t trackNumber = 0;  // counts the media opened
    std::string trackPath{};        // the path trackNumber belongs to; empty without a track
    std::int64_t positionUs = 0;
};

// One step of every pass, given the pass's event: serves the desktop's requests in their
// order, follows the medium and its position (a SeekBar change is announced as a seek),
// publishes the state, and holds or gives back the screen saver. Does nothing when the App
// has no session link.
void SessionPass(App& app, const platform::Event& event);

// Gives back the screen saver before the program ends, whichever way it ends.
void EndSession(App& app);

}  // namespace minnow
