// The PlayState machine, mute and volume arithmetic, the meter table, the wheel rule and the
// end-of-media rule, against the fake engine.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/window_helpers.h"
#include "platform/common/wheel_distance.h"
#include "player/playback.h"
#include "unit/player_fixture.h"

namespace {

using namespace playertest;
using Strings = std::vector<std::string>;
using Run = fakes::FakeMediaEngine::Run;

// The notches WheelVolume is given for a turn of the wheel: the layer's count of whole
// notches in the distance, then the loop's WheelNotches of that event.
int Wheel(int distance) {
    return minnow::WheelNotches(fakes::WheelEventOf(0, platform::WheelNotchesOf(distance)));
}

class PlaybackTest : public PlayerTest {};

struct Transition {
    const char* action;
    PlayState before;
    PlayState after;
    Strings engineCalls;
};

TEST_F(PlaybackTest, PlayStateMachine) {
    const std::map<std::string, std::function<void(minnow::App&)>> actions = {
        {"PressPlay", minnow::PressPlay},
        {"TogglePause", minnow::TogglePause},
        {"StopPlayback", minnow::StopPlayback},
    };
    const Transition table[] = {
        {"PressPlay", PlayState::Playing, PlayState::Paused, {"Pause"}},
        {"PressPlay", PlayState::Paused, PlayState::Playing, {"Resume"}},
        {"PressPlay", PlayState::Stopped, PlayState::Playing, {"Play"}},
        {"PressPlay", PlayState::NoMedia, PlayState::NoMedia, {}},
        {"TogglePause", PlayState::Playing, PlayState::Paused, {"Pause"}},
        {"TogglePause", PlayState::Paused, PlayState::Playing, {"Resume"}},
        {"TogglePause", PlayState::Stopped, PlayState::Stopped, {}},
        {"TogglePause", PlayState::NoMedia, PlayState::NoMedia, {}},
        {"StopPlayback", PlayState::Playing, PlayState::Stopped, {"Seek 1", "Stop"}},
        {"StopPlayback", PlayState::Paused, PlayState::Stopped, {"Seek 1", "Stop"}},
        {"StopPlayback", PlayState::Stopped, PlayState::Stopped, {}},
        {"StopPlayback", PlayState::NoMedia, PlayState::NoMedia, {}},
    };
    for (const Transition& row : table) {
        SCOPED_TRACE(std::string(row.action) + " from " +
                     std::to_string(static_cast<int>(row.before)));
        PutInState(t, row.before);
        t.media.target = nullptr;
        actions.at(row.action)(app);
        EXPECT_EQ(app.player.playState, row.after);
        EXPECT_EQ(t.media.log, row.engineCalls);
        if (row.engineCalls == Strings{"Play"}) {
            EXPECT_EQ(t.media.target, &videoArea) << "plays into the VideoArea";
        }
    }
}

TEST_F(PlaybackTest, StopWhilePausedThenPressPlayPlaysFromTheStart) {
    PutInState(t, PlayState::Paused);
    t.media.position = 120;
    minnow::StopPlayback(app);
    minnow::PressPlay(app);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_EQ(t.media.log, (Strings{"Seek 1", "Stop", "Play"}));
    EXPECT_EQ(t.media.position, 0);
}

struct EndCase {
    const char* name;
    PlayState state;
    Run run;
    int position;
    int length;
    bool endOfStream;
    PlayState after;
};

TEST_F(PlaybackTest, EndOfMedia) {
    const EndCase table[] = {
        {"exactly length-2", PlayState::Playing, Run::Playing, 248, 250, false, PlayState::Stopped},
        {"stepped over length-2", PlayState::Playing, Run::Playing, 249, 250, false,
         PlayState::Stopped},
        {"far beyond", PlayState::Playing, Run::Playing, 400, 250, false, PlayState::Stopped},
        {"one short", PlayState::Playing, Run::Playing, 247, 250, false, PlayState::Playing},
        {"first frame", PlayState::Playing, Run::Playing, 0, 250, false, PlayState::Playing},
        {"engine stopped at its end", PlayState::Playing, Run::Stopped, 0, 250, true,
         PlayState::Stopped},
        {"end reported mid-way", PlayState::Playing, Run::Playing, 100, 250, true,
         PlayState::Stopped},
        {"unknown length", PlayState::Playing, Run::Playing, 5, 0, false, PlayState::Playing},
        {"unknown length, stream ended", PlayState::Playing, Run::Stopped, 0, 0, true,
         PlayState::Stopped},
        {"paused at length-2", PlayState::Paused, Run::Paused, 248, 250, false, PlayState::Paused},
        {"paused, stream ended", PlayState::Paused, Run::Stopped, 0, 250, true, PlayState::Stopped},
        {"stopped", PlayState::Stopped, Run::Stopped, 0, 250, true, PlayState::Stopped},
    };
    for (const EndCase& c : table) {
        SCOPED_TRACE(c.name);
        PutInState(t, c.state, c.length);
        t.media.run = c.run;
        t.media.position = c.position;
        t.media.endOfStream = c.endOfStream;
        minnow::CheckEndOfMedia(app);
        EXPECT_EQ(app.player.playState, c.after);
        const bool stopped = c.after == PlayState::Stopped && c.state != PlayState::Stopped;
        EXPECT_EQ(t.media.log, stopped ? (Strings{"Seek 1", "Stop"}) : Strings{});
        EXPECT_FALSE(t.media.endOfStream) << "the end report is taken on every pass";
    }
}

TEST_F(PlaybackTest, AnEndNoticedInsidePauseRewindsAndStops) {
    PutInState(t, PlayState::Playing);
    t.media.position = 240;
    t.media.endsOnPause = true;
    minnow::PressPlay(app);
    minnow::CheckEndOfMedia(app);
    EXPECT_EQ(app.player.playState, PlayState::Stopped);
    EXPECT_EQ(t.media.log, (Strings{"Pause", "Seek 1", "Stop"}));
    // The next press plays the medium again from its start.
    minnow::PressPlay(app);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_EQ(t.media.run, Run::Playing);
}

TEST_F(PlaybackTest, AnEndReportedWhileStoppedDoesNotStopTheNextPlayback) {
    PutInState(t, PlayState::Stopped);
    t.media.endOfStream = true;
    minnow::CheckEndOfMedia(app);
    minnow::PressPlay(app);
    t.media.position = 10;
    minnow::CheckEndOfMedia(app);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
}

TEST_F(PlaybackTest, MeterTable) {
    const struct {
        int volume;
        int picture;
    } table[] = {
        {0, 35},  {1, 36},  {5, 36},  {6, 37},  {9, 37},  {10, 38}, {13, 38}, {14, 39},  {17, 39},
        {18, 40}, {29, 40}, {30, 41}, {37, 41}, {38, 42}, {45, 42}, {46, 43}, {53, 43},  {54, 44},
        {63, 44}, {64, 45}, {73, 45}, {74, 46}, {85, 46}, {86, 47}, {99, 47}, {100, 48},
    };
    for (const auto& row : table) {
        app.player.volume = row.volume;
        minnow::ShowVolumeLevel(app);
        EXPECT_EQ(PictureOf(ControlId::VolumeMeter), row.picture) << "volume " << row.volume;
    }
    for (int outside : {-1, 101}) {
        SetPicture(ControlId::VolumeMeter, 40);
        app.player.volume = outside;
        minnow::ShowVolumeLevel(app);
        EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 40) << "volume " << outside;
    }
}

TEST_F(PlaybackTest, StepVolumeIsLimitedAndAlwaysTellsTheEngine) {
    PutInState(t, PlayState::Playing);
    minnow::StepVolume(app, +4);
    EXPECT_EQ(app.player.volume, 100);
    EXPECT_EQ(t.media.log, Strings{"SetAudio 100"});

    app.player.volume = 0;
    t.media.log.clear();
    minnow::StepVolume(app, -4);
    EXPECT_EQ(app.player.volume, 0);
    EXPECT_EQ(t.media.log, Strings{"SetAudio 0"});
}

TEST_F(PlaybackTest, VolumeAndMuteNeedAMedium) {
    PutInState(t, PlayState::NoMedia);
    minnow::StepVolume(app, -4);
    minnow::ToggleMute(app);
    EXPECT_EQ(app.player.volume, 100);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    EXPECT_TRUE(t.media.log.empty());
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), PictureNo(platform::NoPicture));
}

TEST_F(PlaybackTest, MuteShowsTheEmptyMeterAndUnmuteRestoresVolume) {
    PutInState(t, PlayState::Playing);
    app.player.volume = 60;
    minnow::ToggleMute(app);
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 35);
    minnow::ToggleMute(app);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 44);
    EXPECT_EQ(t.media.log, (Strings{"SetAudio 0", "SetAudio 60"}));
    EXPECT_EQ(app.player.volume, 60);
}

TEST_F(PlaybackTest, StepVolumeWhileMutedMakesItAudible) {
    PutInState(t, PlayState::Playing);
    minnow::ToggleMute(app);
    minnow::StepVolume(app, -4);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    EXPECT_EQ(t.media.volume, 96);
}

struct WheelCase {
    int volume;
    int distance;
    bool fromTransport;
    bool loaded;
    int after;
    bool toldEngine;
};

TEST_F(PlaybackTest, WheelRule) {
    const WheelCase table[] = {
        {60, 120, true, true, 64, true},   // one notch away from the user
        {60, 240, true, true, 68, true},   // two notches
        {60, -120, true, true, 56, true},  // towards the user
        {60, 119, true, true, 60, true},   // less than a notch
        {60, -119, true, true, 60, true},
        {60, 359, true, true, 68, true},     // notches truncate towards zero
        {96, 240, true, true, 100, true},    // limited above
        {4, -480, true, true, 0, true},      // limited below
        {60, 120, true, false, 64, false},   // TransportWindow, no medium: engine not told
        {60, 120, false, false, 64, true},   // VideoWindow: always told
        {60, 32767, true, true, 100, true},  // the largest distance
        {60, -32768, true, true, 0, true},
    };
    for (const WheelCase& c : table) {
        SCOPED_TRACE("volume " + std::to_string(c.volume) + " distance " +
                     std::to_string(c.distance));
        PutInState(t, c.loaded ? PlayState::Playing : PlayState::NoMedia);
        SetPicture(ControlId::VolumeMeter, PictureNo(platform::NoPicture));
        app.player.volume = c.volume;
        minnow::WheelVolume(app, Wheel(c.distance),
                            c.fromTransport ? minnow::WheelSource::TransportWindow
                                            : minnow::WheelSource::VideoWindow);
        EXPECT_EQ(app.player.volume, c.after);
        EXPECT_EQ(t.media.log,
                  c.toldEngine ? Strings{"SetAudio " + std::to_string(c.after)} : Strings{});
        const int shown = PictureOf(ControlId::VolumeMeter);
        minnow::ShowVolumeLevel(app);  // the picture for the resulting volume
        EXPECT_EQ(shown, PictureOf(ControlId::VolumeMeter)) << "the meter follows";
    }
}

TEST_F(PlaybackTest, WheelWhileMutedIsAudibleButStaysMuted) {
    PutInState(t, PlayState::Playing);
    app.player.volume = 40;
    minnow::ToggleMute(app);
    minnow::WheelVolume(app, Wheel(120), minnow::WheelSource::TransportWindow);
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
    EXPECT_EQ(t.media.volume, 44);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 42);
}

}  // namespace
