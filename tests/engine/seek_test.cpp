// Seeking lands on the frame asked for: the picture shown is that frame, and the position reads it
// back once playing. MPEG program streams need more than an accurate seek to get there.
#include <algorithm>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

struct SeekCase {
    Medium medium;
    std::vector<int> frames;
};

void PrintTo(const SeekCase& seekCase, std::ostream* out) { *out << NameOf(seekCase.medium); }

std::string CaseName(const ::testing::TestParamInfo<SeekCase>& info) {
    return NameOf(info.param.medium);
}

class PausedSeekTest : public EngineTest, public ::testing::WithParamInterface<SeekCase> {
  protected:
    void Settle(milliseconds time = milliseconds(150)) {
        PollUntil([] { return false; }, time);
    }
};

TEST_P(PausedSeekTest, ShowsTheFrameAndPlaysOnFromIt) {
    LoadQuiet(GetParam().medium);
    engine->Play(&output);
    engine->Pause();
    Settle();
    for (int frame : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int seen = output.Frames();
        engine->Seek(frame);
        ASSERT_TRUE(WaitForPictureAfter(seen));
        EXPECT_NEAR(output.LastNumber(), PictureAt(GetParam().medium, frame), 1);
        EXPECT_EQ(engine->State(), platform::MediaState::Paused);
        EXPECT_NEAR(engine->Position(), frame, 1);  // paused at the frame sought

        engine->Resume();
        int status = engine->Position();
        EXPECT_GE(status, frame - 1);
        EXPECT_LE(status, frame + 2);
        engine->Pause();
        Settle();
    }
    EXPECT_EQ(output.BadFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PausedSeekTest,
    ::testing::Values(SeekCase{Medium::Avi, {1, 12, 25, 37, 48, 3}},
                      SeekCase{Medium::Mpeg, {1, 12, 25, 37, 47, 3}},
                      SeekCase{Medium::Wmv, {1, 12, 25, 37, 48, 3}},
                      SeekCase{Medium::Mp4, {1, 12, 25, 37, 48, 3}},
                      // Key pictures at 0 and 100: targets just before and after.
                      SeekCase{Medium::MpegLongGop, {20, 99, 101, 150, 190, 5}}),
    CaseName);

class SoundSeekTest : public EngineTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SoundSeekTest, ReadsBackTheFrame) {
    LoadQuiet(GetParam().medium);
    engine->Play(nullptr);
    engine->Pause();
    for (int frame : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->Seek(frame);
        PollUntil([] { return false; }, milliseconds(150));
        engine->Resume();
        int status = engine->Position();
        EXPECT_GE(status, frame - 1);
        EXPECT_LE(status, frame + 3);
        engine->Pause();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundSeekTest,
                         ::testing::Values(SeekCase{Medium::Mp3, {5, 25, 45, 2}},
                                           SeekCase{Medium::Wav, {5, 25, 45, 2}}),
                         CaseName);

struct PlayingSeekCase {
    Medium medium;
    int frame;
    milliseconds allowed;  // from the seek to four frames further on
};

void PrintTo(const PlayingSeekCase& seekCase, std::ostream* out) {
    *out << NameOf(seekCase.medium);
}

class PlayingSeekTest : public EngineTest, public ::testing::WithParamInterface<PlayingSeekCase> {};

// A playing medium keeps playing from the frame, without a pause to catch up.
TEST_P(PlayingSeekTest, GoesOnPlayingFromTheFrame) {
    int frame = GetParam().frame;
    LoadQuiet(GetParam().medium);
    engine->Play(&output);
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 3; }));
    output.Forget();
    engine->Seek(frame);
    EXPECT_NEAR(engine->Position(), frame, 1);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= frame + 4; }, GetParam().allowed));
    EXPECT_LE(engine->Position(), frame + 20);
    // The picture the streaming thread was handing over when the seek began may still
    // arrive; after it the pictures start at the target.
    const int target = PictureAt(GetParam().medium, frame);
    const std::vector<int> shown = output.Numbers();
    auto landed = std::find_if(shown.begin(), shown.end(), [&](int n) { return n >= target - 1; });
    EXPECT_LE(landed - shown.begin(), 1);
    ASSERT_NE(landed, shown.end());
    EXPECT_NEAR(*landed, target, 1);
}

// Four frames take 160 ms. A seek that started early and then waited for the clock to reach
// the target would take up to the 2 s it started early.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlayingSeekTest,
    ::testing::Values(PlayingSeekCase{Medium::Avi, 30, milliseconds(600)},
                      PlayingSeekCase{Medium::Mpeg, 30, milliseconds(600)},
                      PlayingSeekCase{Medium::Wmv, 30, milliseconds(600)},
                      PlayingSeekCase{Medium::Mp4, 30, milliseconds(600)},
                      // Sought again from further back: a wait for the first picture.
                      PlayingSeekCase{Medium::MpegLongGop, 160, milliseconds(1500)}),
    [](const ::testing::TestParamInfo<PlayingSeekCase>& info) {
        return std::string(NameOf(info.param.medium));
    });

TEST_F(EngineTest, SeekOutsideTheMediumIsClamped) {
    LoadQuiet(Medium::Avi);
    engine->Play(&output);
    engine->Pause();
    PollUntil([] { return false; }, milliseconds(150));

    int seen = output.Frames();
    engine->Seek(-20);
    ASSERT_TRUE(WaitForPictureAfter(seen));
    EXPECT_EQ(output.LastNumber(), 0);

    engine->Seek(engine->Length() + 100);  // the end: playing on ends at once
    PollUntil([] { return false; }, milliseconds(150));
    engine->Resume();
    EXPECT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(1500)));
    EXPECT_TRUE(StoppedAtStart());
}

}  // namespace
}  // namespace enginetest
