// The media engines' run clock: which calls act in which state, seek targets, the end, the
// frame reported, the rate counted at.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/common/run_clock.h"

namespace {

using platform::MediaState;
using platform::RunClock;

RunClock Loaded(int rate = 25, int length = 250) {
    RunClock clock;
    clock.Load(rate, length, 320, 240);
    return clock;
}

TEST(RunClock, CallsActOnlyWhereTheStateAllows) {
    enum class Call { Play, Pause, Resume, Stop, End };
    const struct {
        MediaState from;
        Call call;
        bool acts;
        MediaState to;
    } table[] = {
        {MediaState::Stopped, Call::Play, true, MediaState::Playing},
        {MediaState::Playing, Call::Play, true, MediaState::Playing},  // from the start again
        {MediaState::Paused, Call::Play, true, MediaState::Playing},
        {MediaState::Playing, Call::Pause, true, MediaState::Paused},
        {MediaState::Paused, Call::Pause, false, MediaState::Paused},
        {MediaState::Stopped, Call::Pause, false, MediaState::Stopped},
        {MediaState::Paused, Call::Resume, true, MediaState::Playing},
        {MediaState::Playing, Call::Resume, false, MediaState::Playing},
        {MediaState::Stopped, Call::Resume, false, MediaState::Stopped},
        {MediaState::Playing, Call::Stop, true, MediaState::Stopped},
        {MediaState::Paused, Call::Stop, true, MediaState::Stopped},
        {MediaState::Stopped, Call::Stop, true, MediaState::Stopped},
        {MediaState::Playing, Call::End, true, MediaState::Stopped},
        {MediaState::Paused, Call::End, false, MediaState::Paused},  // waits for Resume
        {MediaState::Stopped, Call::End, false, MediaState::Stopped},
    };
    for (const auto& c : table) {
        SCOPED_TRACE("from " + std::to_string(static_cast<int>(c.from)) + " call " +
                     std::to_string(static_cast<int>(c.call)));
        RunClock clock = Loaded();
        if (c.from != MediaState::Stopped) clock.Play();
        if (c.from == MediaState::Paused) clock.Pause();
        ASSERT_EQ(clock.State(), c.from);
        bool acted = false;
        switch (c.call) {
            case Call::Play:
                acted = clock.Play();
                break;
            case Call::Pause:
                acted = clock.Pause();
                break;
            case Call::Resume:
                acted = clock.Resume();
                break;
            case Call::Stop:
                acted = clock.Stop();
                break;
            case Call::End:
                acted = clock.End();
                break;
        }
        EXPECT_EQ(acted, c.acts);
        EXPECT_EQ(clock.State(), c.to);
        EXPECT_EQ(clock.TakeEnd(), c.call == Call::End && c.acts);
    }
}

TEST(RunClock, WithoutAMediumNothingActsAndEveryAnswerIsZero) {
    RunClock clock = Loaded();
    clock.Play();
    clock.Unload();
    EXPECT_FALSE(clock.IsLoaded());
    EXPECT_FALSE(clock.Play());
    EXPECT_FALSE(clock.Stop());
    EXPECT_FALSE(clock.End());
    EXPECT_EQ(clock.State(), MediaState::Stopped);
    EXPECT_EQ(clock.SeekTarget(10), std::nullopt);
    EXPECT_EQ(clock.Rate(), 0);
    EXPECT_EQ(clock.Length(), 0);
    EXPECT_EQ(clock.PictureWidth(), 0);
    EXPECT_EQ(clock.PictureHeight(), 0);
}

TEST(RunClock, TheEndIsReportedOnceAndPlayForgetsIt) {
    RunClock clock = Loaded();
    clock.Play();
    ASSERT_TRUE(clock.End());
    EXPECT_TRUE(clock.TakeEnd());
    EXPECT_FALSE(clock.TakeEnd());
    clock.Play();
    clock.End();
    clock.Play();  // played again before anyone asked
    EXPECT_FALSE(clock.TakeEnd());
    clock.Load(25, 100, 0, 0);  // a new medium starts without an end
    EXPECT_FALSE(clock.TakeEnd());
}

TEST(RunClock, SeeksAndPositionsAreHeldToTheMedium) {
    const struct {
        int length, frame;
        int target;
    } seeks[] = {
        {250, 100, 100}, {250, -20, 0}, {250, 400, 250}, {250, 250, 250}, {0, 5000, 5000},
    };
    for (const auto& c : seeks) {
        EXPECT_EQ(Loaded(25, c.length).SeekTarget(c.frame), c.target) << c.length << " " << c.frame;
    }
    EXPECT_EQ(Loaded(0, 0).SeekTarget(3), std::nullopt) << "a still picture has no frames";

    RunClock clock = Loaded(25, 250);
    EXPECT_EQ(clock.PositionOf(40), 0) << "stopped";
    clock.Play();
    EXPECT_EQ(clock.PositionOf(40), 40);
    EXPECT_EQ(clock.PositionOf(-3), 0);
    EXPECT_EQ(clock.PositionOf(260), 250);
    clock.Pause();
    EXPECT_EQ(clock.PositionOf(41), 41) << "paused where it is";
    clock.Load(25, 0, 0, 0);
    clock.Play();
    EXPECT_EQ(clock.PositionOf(9000), 9000) << "no length known: no upper bound";
}

TEST(RunClock, RateAndPictureFacts) {
    EXPECT_EQ(RunClock::RateFor(30, true, true), 30);
    EXPECT_EQ(RunClock::RateFor(0, false, true), RunClock::NominalRate);   // sound only
    EXPECT_EQ(RunClock::RateFor(0, false, false), RunClock::NominalRate);  // sound, no length
    EXPECT_EQ(RunClock::RateFor(0, true, true), RunClock::NominalRate);    // no fixed rate
    EXPECT_EQ(RunClock::RateFor(0, true, false), 0);                       // a still picture

    RunClock sound;
    sound.Load(25, 100, 0, 0);
    EXPECT_EQ(sound.PictureWidth(), -1);
    EXPECT_EQ(sound.PictureHeight(), -1);
    RunClock film = Loaded();
    EXPECT_EQ(film.PictureWidth(), 320);
    EXPECT_EQ(film.PictureHeight(), 240);
}

}  // namespace
