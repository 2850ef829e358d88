// The desktop session's services of this platform: the MPRIS 2 remote and the screen saver
// inhibitors. Made after the Toolkit; the caller owns them. None of them says anything when
// its service is missing: the player runs as it would without them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media_remote.h"
#include "platform/screen_saver.h"

namespace platform {

// Who the player is for the desktop.
struct RemoteIdentity {
    std::string busName;   // MPRIS: org.mpris.MediaPlayer2.<busName>
    std::string identity;  // the name desktops show for the player
    // The reverse-DNS application id: the base name of the desktop entry, the bus name of
    // org.freedesktop.Application (at the id's path, dots as slashes).
    std::string applicationId;
    std::vector<std::string> mimeTypes;  // what the engine plays, for the desktop
};

// Registers the remote on the session bus: "org.mpris.MediaPlayer2.<busName>" (with
// ".instance<pid>" when another player holds that name) and the application id, objects
// first, so that a caller who sees a name finds its object. Calls to open a file take only
// a local file that exists and is no folder; any other is answered with a D-Bus error at
// once and queues nothing. Without a session bus: a remote that never has a request and
// ignores what it is told.
std::unique_ptr<MediaRemote> MakeMediaRemote(const RemoteIdentity& who);

// org.freedesktop.ScreenSaver on the session bus: Inhibit is false while no such service is
// there (or no bus).
std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor();

// The X server's own screen saver (and display power saving), suspended through the
// screen-saver extension: Inhibit is false off X11 or without the extension.
std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor();

}  // namespace platform
