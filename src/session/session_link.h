// The player's link to the desktop session: the remote control (media keys, panel applets)
// and keeping the screen awake while a film plays. The desktop's requests wait in the
// remote's queue; the loop takes them and acts on them through the routines the transport
// keys use, then this link publishes the state that results.
#pragma once

#include <cstdint>
#include <optional>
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

// Makes the link the App's session and has the program's end give its screen saver back.
// The link must live until the process ends.
void LinkSession(App& app, SessionLink& link);

// The desktop's oldest queued request; none when there is none or the App has no link.
std::optional<platform::RemoteRequest> TakeRemoteRequest(App& app);
// A seek the loop made for the desktop: the position the remote reports from now on,
// announced as a seek. Does nothing without a link.
void AnnounceRemoteSeek(App& app, std::int64_t positionUs);

// One step of every pass, given the pass's event, after the loop has served the requests:
// follows the medium and its position (a SeekBar change is announced as a seek), publishes
// the state, and holds or gives back the screen saver. Does nothing when the App has no
// session link.
void SessionPass(App& app, const platform::Event& event);

// Gives back the screen saver before the program ends, whichever way it ends.
void EndSession(App& app);

}  // namespace minnow
