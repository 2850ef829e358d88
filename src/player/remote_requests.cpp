#include "player/remote_requests.h"

#include <algorithm>

#include "core/app.h"
#include "core/window_constants.h"
#include "player/media_open.h"
#include "player/playback.h"
#include "player/transport.h"
#include "session/remote_mapping.h"
#include "session/session_link.h"
#include "video/fullscreen.h"

namespace minnow {

namespace {

using platform::RemoteCommand;
using platform::RemoteRequest;

PlayState State(const App& app) { return app.player.playState; }

// The PlayButton's press: pauses, resumes or starts again, with the picture the press shows.
void PressPlayButton(App& app) {
    ReactToMouse(app, MouseReport::MousePress, ControlId::PlayButton);
}

// Moves the SeekBar to the second, within the range the bar was given when the medium
// opened, and runs its action, as if the user had moved it there.
void SeekTo(App& app, std::int64_t positionUs) {
    if (app.media.frameRate <= 0) return;
    auto& windows = app.platform.windows;
    const auto bar = ControlId::SeekBar;
    const std::int64_t last = app.media.lengthFrames / app.media.frameRate;
    const std::int64_t second =
        std::clamp(positionUs / 1'000'000, std::int64_t{1}, std::max(last, std::int64_t{1}));
    windows.SetSeekBarPosition(bar, static_cast<int>(second));
    SeekBarAction(app);
    AnnounceRemoteSeek(app, MicrosecondsOf(static_cast<std::int64_t>(windows.SeekBarPosition(bar)) *
                                               app.media.frameRate,
                                           app.media.frameRate));
}

std::int64_t LengthUs(const App& app) {
    return MicrosecondsOf(app.media.lengthFrames, app.media.frameRate);
}

// The volume keys' clicks, as many as it takes to reach the volume; none (and so no change
// of the mute state either) when the volume is there already.
void StepVolumeTo(App& app, int volume) {
    if (!app.platform.media.IsLoaded() || volume == app.player.volume) return;
    const int step = volume > app.player.volume ? VolumeStep : -VolumeStep;
    for (int n = 0; n <= VolumeMax / VolumeStep && app.player.volume != volume; ++n) {
        StepVolume(app, step);
    }
    ShowVolumeLevel(app);
}

void Raise(App& app) {
    const auto transport = WindowId::TransportWindow;
    app.platform.windows.ShowWindow(transport);
    app.platform.desktop.ForceForeground(app.platform.windows.WindowHandle(transport));
}

// The Alt+Enter routine, when the mode asked for is not the one on: only while the video
// window shows, which is when the remote offers it.
void SetFullScreen(App& app, bool on) {
    if (!app.platform.windows.IsWindowVisible(WindowId::VideoWindow)) return;
    if (on == (app.player.screenMode == ScreenMode::FullScreen)) return;
    if (on) {
        EnterFullScreen(app);
    } else {
        LeaveFullScreen(app);
    }
}

void Serve(App& app, const SessionLink& link, const RemoteRequest& r) {
    switch (r.command) {
        case RemoteCommand::PlayPause:
            PressPlayButton(app);
            break;
        case RemoteCommand::Play:
            if (State(app) == PlayState::Stopped || State(app) == PlayState::Paused) {
                PressPlayButton(app);
            }
            break;
        case RemoteCommand::Pause:
            if (State(app) == PlayState::Playing) PressPlayButton(app);
            break;
        case RemoteCommand::Stop:
            ReactToMouse(app, MouseReport::MouseClick, ControlId::StopButton);
            break;
        case RemoteCommand::Seek:
            if (HasTrack(app) && LengthUs(app) > 0) {
                SeekTo(app,
                       std::clamp(link.positionUs + r.offsetUs, std::int64_t{0}, LengthUs(app)));
            }
            break;
        case RemoteCommand::SetPosition:
            // A request about an earlier medium, or outside this one, is stale: ignored.
            if (HasTrack(app) && r.trackNumber == link.trackNumber && r.positionUs >= 0 &&
                r.positionUs <= LengthUs(app)) {
                SeekTo(app, r.positionUs);
            }
            break;
        case RemoteCommand::SetVolume:
            StepVolumeTo(app, VolumeOfRemote(r.volume));
            break;
        case RemoteCommand::Raise:
            Raise(app);
            break;
        case RemoteCommand::Quit:
            app.player.quitRequested = true;
            break;
        case RemoteCommand::Open:
            // As a dropped file: the dialog's checks and boxes, without the dialog.
            OpenChosenMedia(app, r.path);
            break;
        case RemoteCommand::SetFullScreen:
            SetFullScreen(app, r.fullScreen);
            break;
        case RemoteCommand::VolumeUp:
            ReactToMouse(app, MouseReport::MouseClick, ControlId::VolumeUpButton);
            break;
        case RemoteCommand::VolumeDown:
            ReactToMouse(app, MouseReport::MouseClick, ControlId::VolumeDownButton);
            break;
        case RemoteCommand::Mute:
            ReactToMouse(app, MouseReport::MousePress, ControlId::MuteButton);
            break;
    }
}

}  // namespace

void ServeRemoteRequests(App& app) {
    while (auto request = TakeRemoteRequest(app)) Serve(app, *app.session, *request);
}

}  // namespace minnow
