// The desktop's remote control of the player: media keys, panel applets and the like (MPRIS 2
// on the session bus where there is one; the keyboard's media keys as the system's hot keys on
// Windows). The remote never acts on the player itself: it
// queues what the desktop asks for, and the player takes the requests in its own pass and
// publishes its state back. Everything runs on the one UI thread; requests are queued while
// the toolkit dispatches (inside FetchEvent or a modal operation).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class RemoteStatus { Playing, Paused, Stopped };

// What the desktop may read about the player. Times are in microseconds.
struct RemoteState {
    RemoteStatus status = RemoteStatus::Stopped;
    // The medium: shown only when hasTrack. trackNumber names this opening of it (a new
    // number for each medium opened), so that a request about an earlier one is told apart.
    bool hasTrack = false;
    std::uint32_t trackNumber = 0;
    std::string title;  // as the player shows it
    std::string path;   // full local path; the remote makes the URL
    std::int64_t lengthUs = 0;
    std::int64_t positionUs = 0;  // read by the desktop when it asks; never announced
    double volume = 1.0;          // 0.0 to 1.0
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    // The video window's full-screen mode; it can be switched only while the window shows.
    bool fullScreen = false;
    bool canSetFullScreen = false;
    bool operator==(const RemoteState&) const = default;
};

enum class RemoteCommand {
    PlayPause,
    Play,
    Pause,
    Stop,
    Seek,           // offsetUs: relative to the current position, either way
    SetPosition,    // positionUs within trackNumber's medium
    SetVolume,      // volume 0.0 to 1.0 (the remote clamps it)
    Raise,          // bring the player's window to the front
    Quit,           // the orderly way out
    Open,           // path: open this local file as a dropped one is opened
    SetFullScreen,  // fullScreen: the mode wanted, through the Alt+Enter routine
    VolumeUp,       // the keyboard's volume keys and mute key, as the player's own keys
    VolumeDown,
    Mute,
};

struct RemoteRequest {
    RemoteCommand command = RemoteCommand::Play;
    std::int64_t offsetUs = 0;
    std::int64_t positionUs = 0;
    // SetPosition: the track the desktop meant; 0 when it named none of ours.
    std::uint32_t trackNumber = 0;
    double volume = 0.0;
    // Open: the local path (UTF-8) of a file that existed, no folder, when it was asked for.
    std::string path{};
    bool fullScreen = false;
};

class MediaRemote {
  public:
    virtual ~MediaRemote() = default;
    // The oldest request not yet taken, or nothing.
    virtual std::optional<RemoteRequest> TakeRequest() = 0;
    // Replaces what the desktop reads, and announces every field that changed, the position
    // excepted (a desktop reads it when it needs it). Cheap when nothing changed.
    virtual void Publish(const RemoteState& state) = 0;
    // Announces that the position jumped (a seek) to positionUs.
    virtual void AnnounceSeek(std::int64_t positionUs) = 0;
};

}  // namespace platform
