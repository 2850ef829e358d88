#include "session/remote_mapping.h"

#include <cmath>

#include "core/app.h"
#include "core/window_constants.h"

namespace minnow {

namespace {
constexpr std::int64_t MicrosecondsPerSecond = 1'000'000;
}

std::int64_t MicrosecondsOf(std::int64_t frames, std::int32_t frameRate) {
    if (frameRate <= 0) return 0;
    return frames * MicrosecondsPerSecond / frameRate;
}

platform::RemoteStatus RemoteStatusOf(PlayState state) {
    switch (state) {
        case PlayState::Playing:
            return platform::RemoteStatus::Playing;
        case PlayState::Paused:
            return platform::RemoteStatus::Paused;
        default:
            return platform::RemoteStatus::Stopped;
    }
}

double RemoteVolumeOf(int volume) { return static_cast<double>(volume) / VolumeMax; }

int VolumeOfRemote(double fraction) {
    if (!(fraction > 0.0)) return 0;
    if (fraction >= 1.0) return VolumeMax;
    const double steps = std::round(fraction * VolumeMax / VolumeStep);
    return static_cast<int>(steps) * VolumeStep;
}

std::int64_t PositionAfterPass(PlayState state, int frame, std::int32_t frameRate,
                               std::int64_t lastPositionUs) {
    switch (state) {
        case PlayState::Playing:
            return frame >= 0 ? MicrosecondsOf(frame, frameRate) : lastPositionUs;
        case PlayState::Paused:
            return lastPositionUs;
        default:
            return 0;
    }
}

bool HasTrack(const App& app) {
    return app.player.playState != PlayState::NoMedia && app.platform.media.IsLoaded();
}

platform::RemoteState RemoteStateOf(const App& app, std::int64_t positionUs,
                                    std::uint32_t trackNumber) {
    platform::RemoteState s;
    s.status = RemoteStatusOf(app.player.playState);
    s.volume = RemoteVolumeOf(app.player.volume);
    s.fullScreen = app.player.screenMode == ScreenMode::FullScreen;
    s.canSetFullScreen = app.platform.windows.IsWindowVisible(WindowId::VideoWindow);
    if (!HasTrack(app)) return s;
    s.hasTrack = true;
    s.trackNumber = trackNumber;
    s.title = app.media.mediaFileName;
    s.path = app.media.mediaPath;
    s.lengthUs = MicrosecondsOf(app.media.lengthFrames, app.media.frameRate);
    s.positionUs = positionUs;
    s.canPlay = true;
    s.canPause = true;
    s.canSeek = s.lengthUs > 0;
    return s;
}

}  // namespace minnow
