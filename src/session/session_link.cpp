#include "session/session_link.h"

#include <algorithm>

#include "core/app.h"
#include "core/window_constants.h"
#include "player/media_open.h"
#include "player/playback.h"
#include "player/transport.h"
#include "session/remote_mapping.h"

namespace minnow {

namespace {

using platform::RemoteCommand;
using platform::RemoteRequest;

constexpr const char* InhibitReason = "Playing a film";

PlayState State(const App& app) { return app.player.playState; }

// The PlayButton's press: pauses, resumes or starts again, with the picture the press shows.
void PressPlayButton(App& app) {
    ReactToMouse(app, MouseReport::MousePress, ControlId::PlayButton);
}

// Moves the SeekBar to the second, within the range the bar was given when the medium
// opened, and runs its action, as if the user had moved it there.
void SeekTo(App& app, SessionLink& link, std::int64_t positionUs) {
    if (app.media.frameRate <= 0) return;
    auto& windows = app.platform.windows;
    const int bar = Num(ControlId::SeekBar);
    const std::int64_t last = app.media.lengthFrames / app.media.frameRate;
    const std::int64_t second =
        std::clamp(positionUs / 1'000'000, std::int64_t{1}, std::max(last, std::int64_t{1}));
    windows.SetSeekBarPosition(bar, static_cast<int>(second));
    SeekBarAction(app);
    link.positionUs = MicrosecondsOf(
        static_cast<std::int64_t>(windows.SeekBarPosition(bar)) * app.media.frameRate,
        app.media.frameRate);
    link.remote.AnnounceSeek(link.positionUs);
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
    const int transport = Num(WindowId::TransportWindow);
    app.platform.windows.ShowWindow(transport);
    app.platform.desktop.ForceForeground(app.platform.windows.WindowHandle(transport));
}

void Serve(App& app, SessionLink& link, const RemoteRequest& r) {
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
                SeekTo(app, link,
                       std::clamp(link.positionUs + r.offsetUs, std::int64_t{0}, LengthUs(app)));
            }
            break;
        case RemoteCommand::SetPosition:
            // A request about an earlier medium, or outside this one, is stale: ignored.
            if (HasTrack(app) && r.trackNumber == link.trackNumber && r.positionUs >= 0 &&
                r.positionUs <= LengthUs(app)) {
                SeekTo(app, link, r.positionUs);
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
    }
}

// A new number for each medium opened; the position from the engine's status.
void FollowTrack(App& app, SessionLink& link) {
    if (!HasTrack(app)) {
        link.trackPath.clear();
        link.positionUs = 0;
        return;
    }
    if (link.trackPath != app.media.mediaPath) {
        ++link.trackNumber;
        link.trackPath = app.media.mediaPath;
        link.positionUs = 0;
    }
    const int status = State(app) == PlayState::Playing ? app.platform.media.Status() : -1;
    link.positionUs = PositionAfterPass(State(app), status, app.media.frameRate, link.positionUs);
}

bool SeekBarMovedThisPass(const App& app, const platform::Event& event) {
    return static_cast<EventCode>(event.code) == EventCode::ControlEvent &&
           event.item == Num(ControlId::SeekBar) && HasTrack(app);
}

bool FilmPlaying(App& app) {
    auto& media = app.platform.media;
    return State(app) == PlayState::Playing && media.IsLoaded() && media.PictureWidth() > 0;
}

void KeepScreenAwake(App& app, SessionLink& link) {
    if (!FilmPlaying(app)) {
        link.noInhibitor = false;
        if (link.holding) link.holding->Release();
        link.holding = nullptr;
        return;
    }
    if (link.holding || link.noInhibitor) return;
    for (platform::ScreenSaverInhibitor* inhibitor : link.inhibitors) {
        if (inhibitor->Inhibit(app.identity.productName, InhibitReason)) {
            link.holding = inhibitor;
            return;
        }
    }
    link.noInhibitor = true;
}

}  // namespace

void SessionPass(App& app, const platform::Event& event) {
    SessionLink* link = app.session;
    if (!link) return;
    while (auto request = link->remote.TakeRequest()) Serve(app, *link, *request);
    FollowTrack(app, *link);
    if (SeekBarMovedThisPass(app, event)) link->remote.AnnounceSeek(link->positionUs);
    link->remote.Publish(RemoteStateOf(app, link->positionUs, link->trackNumber));
    KeepScreenAwake(app, *link);
}

void EndSession(App& app) {
    SessionLink* link = app.session;
    if (!link || !link->holding) return;
    link->holding->Finish();
    link->holding = nullptr;
}

}  // namespace minnow
