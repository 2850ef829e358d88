// Playback, mute and volume state: every transition and the media-engine calls it makes.
#pragma once

#include <cstdint>

namespace minnow {

struct App;

void PressPlay(App& app);
void TogglePause(App& app);
void StopPlayback(App& app);
void ToggleMute(App& app);
void StepVolume(App& app, int step);
// The window a wheel event came from.
enum class WheelSource { TransportWindow, VideoWindow };
// Wheel on a window: Volume by -4 * WheelNotches(wparam). From the TransportWindow the engine
// is told only with a medium loaded; from the VideoWindow always.
void WheelVolume(App& app, std::uint32_t wparam, WheelSource source);
void ShowVolumeLevel(App& app);
// Run once per pass: rewinds and stops a medium that has reached its end.
void CheckEndOfMedia(App& app);

}  // namespace minnow
