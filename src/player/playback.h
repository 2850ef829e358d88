// Playback, mute and volume state: every transition and the media-engine calls it makes.
// None of these ends the program; without a medium each leaves the engine alone (the volume
// itself may still change, as said below).
#pragma once

#include <cstdint>

namespace minnow {

struct App;

// The PlayButton's press: pauses while playing, resumes while paused, starts a stopped
// medium from its start; nothing without a medium.
void PressPlay(App& app);
// The space bar: pauses while playing, resumes while paused; nothing otherwise.
void TogglePause(App& app);
// Rewinds and stops a playing or paused medium.
void StopPlayback(App& app);
// Mutes (the meter shows empty) or unmutes (the meter shows the volume again) a loaded medium.
void ToggleMute(App& app);
// Changes the volume by step within 0..100 and unmutes; only with a medium loaded.
void StepVolume(App& app, int step);
// The window a wheel event came from.
enum class WheelSource { TransportWindow, VideoWindow };
// Wheel on a window: Volume by -4 * notches (WheelNotches of the event). From the
// TransportWindow the engine is told only with a medium loaded; from the VideoWindow always.
void WheelVolume(App& app, int notches, WheelSource source);
// The VolumeMeter's picture for the current volume.
void ShowVolumeLevel(App& app);
// Run once per pass: rewinds and stops a medium that has reached its end.
void CheckEndOfMedia(App& app);

}  // namespace minnow
