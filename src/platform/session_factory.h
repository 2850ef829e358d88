// The desktop session's services of this platform: the MPRIS 2 remote and the screen saver
// inhibitors. Made after the Toolkit; the caller owns them. None of them says anything when
// its service is missing: the player runs as it would without them.
#pragma once

#include <memory>
#include <string>

#include "platform/media_remote.h"
#include "platform/screen_saver.h"

namespace platform {

// Registers "org.mpris.MediaPlayer2.<busName>" (with ".instance<pid>" when another player
// holds that name) on the session bus. Without a session bus: a remote that never has a
// request and ignores what it is told. identity is the name desktops show for the player,
// desktopEntry the base name of its desktop file.
std::unique_ptr<MediaRemote> MakeMediaRemote(const std::string& busName,
                                             const std::string& identity,
                                             const std::string& desktopEntry);

// org.freedesktop.ScreenSaver on the session bus: Inhibit is false while no such service is
// there (or no bus).
std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor();

// The X server's own screen saver (and display power saving), suspended through the
// screen-saver extension: Inhibit is false off X11 or without the extension.
std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor();

}  // namespace platform
