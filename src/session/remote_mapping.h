// How the player's state reads for the desktop's remote control, and how the remote's values
// map back onto the player's: times in microseconds, the volume as a fraction.
#pragma once

#include <cstdint>

#include "core/enumerations.h"
#include "platform/media_remote.h"

namespace minnow {

struct App;

// Microseconds of frames at a whole frame rate; 0 without a rate.
std::int64_t MicrosecondsOf(std::int64_t frames, std::int32_t frameRate);

// Stopped also stands for no medium.
platform::RemoteStatus RemoteStatusOf(PlayState state);

// Volume 0..100 as 0.0..1.0.
double RemoteVolumeOf(int volume);
// A fraction as the nearest volume the volume keys can reach: a multiple of 4 within
// 0..100. Below 0 (or not a number) is 0, above 1 is 100.
int VolumeOfRemote(double fraction);

// The position the remote reports after a pass: the playing frame's time; kept while paused
// (or while the engine has no playing frame to report: frame -1); 0 when stopped or without
// a medium.
std::int64_t PositionAfterPass(PlayState state, int frame, std::int32_t frameRate,
                               std::int64_t lastPositionUs);

// Whether the player holds a medium the remote may act on.
bool HasTrack(const App& app);

// What the remote publishes for the player's state, with the pass's position and the number
// of the medium's opening.
platform::RemoteState RemoteStateOf(const App& app, std::int64_t positionUs,
                                    std::uint32_t trackNumber);

}  // namespace minnow
