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

// On Linux registers the remote on the session bus: "org.mpris.MediaPlayer2.<busName>" (with
// ".instance<pid>" when another player holds that name) and the application id, objects
// first, so that a caller who sees a name finds its object. Calls to open a file take only
// a local file that exists and is no folder; any other is answered with a D-Bus error at
// once and queues nothing. Without a session bus: a remote that never has a request and
// ignores what it is told.
// On Windows the keyboard's media keys (play/pause, stop, volume up and down, mute) become
// the thread's hot keys, so they reach the player whichever program has the focus; their
// requests are queued while the thread's messages are dispatched. A key another program holds
// already is left to it. Nothing is published, and who is not used.
std::unique_ptr<MediaRemote> MakeMediaRemote(const RemoteIdentity& who);

// The desktop session's own service, tried first. On Linux org.freedesktop.ScreenSaver on the
// session bus: Inhibit is false while no such service is there (or no bus). On Windows the UI
// thread's execution state (ES_DISPLAY_REQUIRED, continuously): Inhibit and Release must then
// be called on the thread that runs the session step.
std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor();

// The display server's own screen saver, the fall-back. On Linux the X server's (and its
// display power saving), suspended through the screen-saver extension: Inhibit is false off
// X11 or without the extension. On Windows there is none: Inhibit is always false.
std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor();

}  // namespace platform
