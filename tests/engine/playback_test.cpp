// Playing: from the start, in real time, to the end; pausing, resuming and stopping; the
// surface's placement and its clearing.
#include <algorithm>
#include <thread>

#include "engine_fixture.h"

namespace enginetest {
namespace {

std::string ParamName(const ::testing::TestParamInfo<Medium>& info) { return NameOf(info.param); }

class PlayThroughTest : public EngineTest, public ::testing::WithParamInterface<Medium> {};

TEST_P(PlayThroughTest, RunsFromFrameZeroToTheEndOnce) {
    Medium medium = GetParam();
    LoadQuiet(medium);
    int length = engine->Length();
    Clock::time_point start = Clock::now();
    engine->Play(&output);

    int ends = 0, highest = 0, previous = 0, backwards = 0;
    Clock::time_point limit = start + milliseconds(6000);
    Clock::time_point lastLook = start, endSeen = start;
    while (ends == 0 && Clock::now() < limit) {
        Clock::time_point now = Clock::now();
        int status = engine->Position();
        ends += engine->TakeEndOfStream();
        if (ends) {
            endSeen = now;
            break;
        }
        if (status < previous) ++backwards;
        previous = status, highest = std::max(highest, status), lastLook = now;
        std::this_thread::sleep_for(milliseconds(5));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The frames that played while this thread was not looking (a busy machine) no look saw.
    int unseen = static_cast<int>(std::chrono::duration<double>(endSeen - lastLook).count() *
                                  engine->FrameRate());

    ASSERT_EQ(ends, 1) << "no end within the time";
    EXPECT_FALSE(engine->TakeEndOfStream());  // reported once
    EXPECT_TRUE(StoppedAtStart());            // the end stops the medium
    EXPECT_EQ(backwards, 0);
    // The player stops a medium when its position reads Length - 2.
    EXPECT_GE(highest, length - 2 - unseen);
    EXPECT_LE(highest, length);
    // Real time, also where the sound goes to a stand-in sink.
    EXPECT_GT(seconds, SecondsOf(medium) * 0.8);
    if (HasPictures(medium)) {
        EXPECT_EQ(output.BadFrames(), 0);
        EXPECT_GE(output.Frames(), length * 8 / 10);
        EXPECT_EQ(output.FirstNumber(), 0);
        EXPECT_GE(output.LastNumber(), length - 3);
    } else {
        EXPECT_EQ(output.Frames(), 0);
    }

    // Play after the end starts again from the beginning.
    output.Forget();
    engine->Play(&output);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 3; }));
    if (HasPictures(medium)) {
        EXPECT_EQ(output.FirstNumber(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayThroughTest,
                         ::testing::Values(Medium::Avi, Medium::Mpeg, Medium::Wmv, Medium::Mp4,
                                           Medium::Mp3, Medium::Wav),
                         ParamName);

class PauseStopTest : public EngineTest, public ::testing::WithParamInterface<Medium> {};

TEST_P(PauseStopTest, PauseHoldsTheFrameAndStopRewinds) {
    Medium medium = GetParam();
    LoadQuiet(medium);
    engine->Play(&output);
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 10; }));
    int before = engine->Position();

    engine->Pause();
    EXPECT_EQ(engine->State(), platform::MediaState::Paused);
    // Let the pause settle: the sink may take one more picture to hold.
    PollUntil([] { return false; }, milliseconds(150));
    int frames = output.Frames(), shown = output.LastNumber();
    const int held = engine->Position();
    EXPECT_GE(held, before);
    PollUntil([] { return false; }, milliseconds(250));
    EXPECT_EQ(engine->State(), platform::MediaState::Paused);
    EXPECT_EQ(engine->Position(), held);  // the position stays where it paused
    EXPECT_EQ(output.Frames(), frames);   // nothing plays while paused

    engine->Resume();
    int resumed = engine->Position();
    EXPECT_GE(resumed, before);  // carries on, does not restart
    EXPECT_LE(resumed, before + 3);
    if (HasPictures(medium)) {  // the position names the time of the picture on screen
        EXPECT_NEAR(resumed, shown + PictureStart(medium) * FixtureRate, 1);
    }
    EXPECT_TRUE(PollUntil([&] { return engine->Position() > resumed; }));

    engine->Stop();
    EXPECT_TRUE(StoppedAtStart());
    engine->Pause();  // only while playing
    EXPECT_TRUE(StoppedAtStart());
    engine->Resume();  // only while paused
    PollUntil([] { return false; }, milliseconds(200));
    EXPECT_TRUE(StoppedAtStart());

    output.Forget();
    engine->Play(&output);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 2; }));
    if (HasPictures(medium)) {
        EXPECT_EQ(output.FirstNumber(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PauseStopTest,
                         ::testing::Values(Medium::Avi, Medium::Mpeg, Medium::Wmv, Medium::Mp4,
                                           Medium::Mp3),
                         ParamName);

// What the player's stop button does: seek to frame 1, then stop.
TEST_F(EngineTest, SeekThenStopRestsAtZeroAndPlaysFromTheStart) {
    LoadQuiet(Medium::Mpeg);
    engine->Play(&output);
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 5; }));
    engine->Seek(1);
    engine->Stop();
    EXPECT_TRUE(StoppedAtStart());
    PollUntil([] { return false; }, milliseconds(200));
    EXPECT_TRUE(StoppedAtStart());
    EXPECT_FALSE(engine->TakeEndOfStream());

    output.Forget();
    engine->Play(&output);
    EXPECT_TRUE(PollUntil([&] { return output.Frames() > 0; }));
    EXPECT_EQ(output.FirstNumber(), 0);
}

TEST_F(EngineTest, PlacementReachesTheSurfaceAndFreeClearsIt) {
    LoadQuiet(Medium::Avi);
    engine->PlaceVideo(4, 15, 320, 240);  // before Play: kept for the surface
    engine->Play(&output);
    EXPECT_EQ(output.Placement(), (std::array<int, 4>{4, 15, 320, 240}));
    engine->PlaceVideo(0, 0, 800, 600);
    EXPECT_EQ(output.Placement(), (std::array<int, 4>{0, 0, 800, 600}));
    ASSERT_TRUE(PollUntil([&] { return output.Frames() > 0; }));

    engine->Free();
    EXPECT_EQ(output.Clears(), 1);
    int frames = output.Frames();
    engine->PlaceVideo(1, 1, 10, 10);  // no medium: no effect
    PollUntil([] { return false; }, milliseconds(100));
    EXPECT_EQ(output.Placement(), (std::array<int, 4>{0, 0, 800, 600}));
    EXPECT_EQ(output.Frames(), frames);
}

TEST_F(EngineTest, SoundOnlyPlayWithoutASurface) {
    LoadQuiet(Medium::Mp3);
    engine->Play(nullptr);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 5; }));
}

// Two pictures of 16384 x 16000: the demuxer has read the whole file long before the decoder
// has the first picture ready, on any machine. A preroll that slow still gives a medium.
TEST_F(EngineTest, TwoHugePicturesLoadAndPlay) {
    constexpr int Width = 16384, Height = 16000;
    const std::string path = MadeByFfmpeg(
        "huge.mp4", {"-f", "lavfi", "-i", "color=c=gray:s=16384x16000:r=25:d=0.08", "-c:v",
                     "libx264", "-preset", "ultrafast", "-threads", "1", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(path.empty());
    output.Expect(Width, Height);
    ASSERT_TRUE(engine->Load(path));
    EXPECT_EQ(engine->PictureWidth(), Width);
    EXPECT_EQ(engine->PictureHeight(), Height);
    EXPECT_EQ(engine->FrameRate(), FixtureRate);
    engine->Play(&output);
    EXPECT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(30000)));
    EXPECT_GE(output.Frames(), 1);
    EXPECT_EQ(output.BadFrames(), 0);
}

}  // namespace
}  // namespace enginetest
