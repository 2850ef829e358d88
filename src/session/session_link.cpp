#include "session/session_link.h"

#include <algorithm>

#include "core/app.h"
#include "core/window_constants.h"
#include "session/remote_mapping.h"

namespace minnow {

namespace {

constexpr const char* InhibitReason = "Playing a film";

PlayState State(const App& app) { return app.player.playState; }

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
    auto& media = app.platform.media;
    const bool framePlaying =
        State(app) == PlayState::Playing && media.State() != platform::MediaState::Paused;
    const int frame = framePlaying ? media.Position() : -1;
    link.positionUs = PositionAfterPass(State(app), frame, app.media.frameRate, link.positionUs);
}

// Where SeekBarAction sent the medium: the SeekBar's second.
std::int64_t SoughtPositionUs(App& app) {
    const int second = app.platform.windows.SeekBarPosition(ControlId::SeekBar);
    return MicrosecondsOf(static_cast<std::int64_t>(second) * app.media.frameRate,
                          app.media.frameRate);
}

bool SeekBarMovedThisPass(const App& app, const platform::Event& event) {
    return CodeOf(event) == EventCode::ControlEvent && event.control == ControlId::SeekBar &&
           HasTrack(app);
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
    FollowTrack(app, *link);
    if (SeekBarMovedThisPass(app, event)) {
        // The engine reports no frame while paused: the position is the second sought.
        link->positionUs = SoughtPositionUs(app);
        link->remote.AnnounceSeek(link->positionUs);
    }
    link->remote.Publish(RemoteStateOf(app, link->positionUs, link->trackNumber));
    KeepScreenAwake(app, *link);
}

std::optional<platform::RemoteRequest> TakeRemoteRequest(App& app) {
    if (!app.session) return std::nullopt;
    return app.session->remote.TakeRequest();
}

void AnnounceRemoteSeek(App& app, std::int64_t positionUs) {
    if (!app.session) return;
    app.session->positionUs = positionUs;
    app.session->remote.AnnounceSeek(positionUs);
}

void LinkSession(App& app, SessionLink& link) {
    app.session = &link;
    app.endSession = &EndSession;
}

void EndSession(App& app) {
    SessionLink* link = app.session;
    if (!link || !link->holding) return;
    link->holding->Finish();
    link->holding = nullptr;
}

}  // namespace minnow
