#include "player/playback.h"

#include <algorithm>
#include <iterator>

#include "core/app.h"
#include "core/window_constants.h"
#include "core/window_helpers.h"

namespace minnow {
namespace {

int LimitVolume(int v) { return std::clamp(v, 0, VolumeMax); }

void StartPlaying(App& app) {
    auto& windows = app.platform.windows;
    app.platform.media.Play(windows.VideoOutputOf(ControlId::VideoArea));
    app.player.playState = PlayState::Playing;
}

void Pause(App& app) {
    app.platform.media.Pause();
    app.player.playState = PlayState::Paused;
}

void Resume(App& app) {
    app.platform.media.Resume();
    app.player.playState = PlayState::Playing;
}

void RewindAndStop(App& app) {
    app.player.playState = PlayState::Stopped;
    app.platform.media.Seek(1);
    app.platform.media.Stop();
}

// The upper bound of each VolumeMeter step (both bounds inclusive); step i shows the picture
// MeterEmpty + i.
constexpr int MeterStepUpTo[] = {0, 5, 9, 13, 17, 29, 37, 45, 53, 63, 73, 85, 99, 100};
static_assert(std::size(MeterStepUpTo) == MeterSteps);

}  // namespace

void PressPlay(App& app) {
    switch (app.player.playState) {
        case PlayState::Playing:
            Pause(app);
            break;
        case PlayState::Stopped:
            StartPlaying(app);
            break;
        case PlayState::Paused:
            Resume(app);
            break;
        case PlayState::NoMedia:
            break;
    }
}

void TogglePause(App& app) {
    switch (app.player.playState) {
        case PlayState::Playing:
            Pause(app);
            break;
        case PlayState::Paused:
            Resume(app);
            break;
        default:
            break;
    }
}

void StopPlayback(App& app) {
    if (IsPlayingOrPaused(app.player.playState)) RewindAndStop(app);
}

void ToggleMute(App& app) {
    auto& media = app.platform.media;
    if (!media.IsLoaded()) return;
    if (app.player.muteState == MuteState::Audible) {
        app.player.muteState = MuteState::Muted;
        media.SetAudio(0);
        app.platform.windows.SetControlPicture(ControlId::VolumeMeter, SkinImage::MeterEmpty);
    } else {
        app.player.muteState = MuteState::Audible;
        media.SetAudio(app.player.volume);
        ShowVolumeLevel(app);
    }
}

void StepVolume(App& app, int step) {
    auto& media = app.platform.media;
    if (!media.IsLoaded()) return;
    app.player.muteState = MuteState::Audible;
    app.player.volume = LimitVolume(app.player.volume + step);
    media.SetAudio(app.player.volume);
}

void WheelVolume(App& app, int notches, WheelSource source) {
    app.player.volume = LimitVolume(app.player.volume - VolumeStep * notches);
    auto& media = app.platform.media;
    if (source == WheelSource::VideoWindow || media.IsLoaded()) media.SetAudio(app.player.volume);
    ShowVolumeLevel(app);
}

void ShowVolumeLevel(App& app) {
    const int v = app.player.volume;
    if (v < 0 || v > VolumeMax) return;
    for (std::size_t step = 0; step < std::size(MeterStepUpTo); ++step) {
        if (v <= MeterStepUpTo[step]) {
            app.platform.windows.SetControlPicture(ControlId::VolumeMeter,
                                                   MeterStepPicture(static_cast<int>(step)));
            return;
        }
    }
}

void CheckEndOfMedia(App& app) {
    auto& media = app.platform.media;
    // Taken on every pass, so that an end reported for one medium never stops the next.
    const bool ended = media.TakeEndOfStream();
    // The engine can notice the end inside the Pause of the same pass: a paused medium that
    // has ended rewinds and stops too, or only Stop and Play would bring it back.
    if (app.player.playState == PlayState::Paused && ended) {
        RewindAndStop(app);
        return;
    }
    if (app.player.playState != PlayState::Playing) return;
    // The position can step over length - 2 between two passes, or the engine can reach the
    // end first (stopped, reported as the end of the stream); either way the medium is over.
    // Frame 0 is also the first frame, and a length of 2 or less (none known) leaves the end
    // to the stream's own report.
    const int frame = media.State() == platform::MediaState::Playing ? media.Position() : 0;
    const int length = media.Length();
    if (ended || (frame > 0 && length > 2 && frame >= length - 2)) RewindAndStop(app);
}

}  // namespace minnow
