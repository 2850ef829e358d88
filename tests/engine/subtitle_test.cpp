// Subtitles on real GStreamer: each picture carries the text of its own time, from a side
// file beside the medium or from the medium's own text track, while playing and after a
// seek while paused.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.h"

namespace enginetest {
namespace {

// Shown from 0.52 s up to 1.04 s: the pictures 13 to 25 of a 25 a second medium. The
// numbers read back from the coded pictures can be one off, so the pictures at the cue's two
// edges are not judged.
constexpr const char* Cue = "1\n00:00:00,520 --> 00:00:01,040\n<i>Hello</i>, film\n";
constexpr int FirstShown = 13, LastShown = 25;

enum class Source { SideFile, OwnTrack };

std::string SubtitledAvi(Source source) {
    const std::string avi = PathOf(Medium::Avi);
    if (avi.empty()) return "";
    if (source == Source::SideFile) {
        WriteFile("side.srt", Cue);
        return WriteFile("side.avi", ReadFile(avi));
    }
    const std::string track = WriteFile("track.srt", Cue);
    const std::string film = Folder() + "track.mkv";
    // Coded again rather than copied: MPEG-4 pictures copied from AVI into Matroska come a
    // picture late, their AVI decode times taken for their times.
    if (!RunProgram({"ffmpeg", "-v",  "error", "-y",   "-i",   avi,   "-i",   track,
                     "-map",   "0:v", "-map",  "0:a",  "-map", "1:s", "-c:v", "mpeg4",
                     "-q:v",   "2",   "-c:a",  "copy", "-c:s", "srt", film}))
        return "";
    return film;
}

class SubtitleTest : public EngineTest, public ::testing::WithParamInterface<Source> {};

TEST_P(SubtitleTest, EachPictureCarriesTheTextOfItsTime) {
    const std::string path = SubtitledAvi(GetParam());
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(engine->Load(path));
    engine->SetAudio(0);
    engine->Play(&output);
    ASSERT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(8000)));

    const auto numbers = output.Numbers();
    const auto texts = output.Subtitles();
    ASSERT_EQ(numbers.size(), texts.size());
    int shown = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n >= FirstShown - 1 && n <= FirstShown) continue;
        if (n >= LastShown && n <= LastShown + 1) continue;
        const bool during = n > FirstShown && n < LastShown;
        EXPECT_EQ(texts[i], during ? "Hello, film" : "") << "picture " << n;
        shown += during;
    }
    EXPECT_GE(shown, LastShown - FirstShown - 3);  // a late picture may be skipped, not more

    // Paused, a seek into the cue brings a picture with it; one before it, a picture without.
    engine->Play(&output);
    engine->Pause();
    for (const auto& [frame, text] : {std::pair{20, "Hello, film"}, std::pair{5, ""}}) {
        const int seen = output.Frames();
        engine->Seek(frame);
        ASSERT_TRUE(WaitForPictureAfter(seen)) << frame;
        EXPECT_NEAR(output.LastNumber(), frame, 1);
        EXPECT_EQ(output.Subtitles().back(), text) << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SubtitleTest,
                         ::testing::Values(Source::SideFile, Source::OwnTrack),
                         [](const auto& info) {
                             return info.param == Source::SideFile ? "SideFile" : "OwnTrack";
                         });

// Sound alone shows no text, and a side file beside it changes nothing.
TEST_F(EngineTest, SoundWithASideFileStillPlays) {
    const std::string wav = PathOf(Medium::Wav);
    ASSERT_FALSE(wav.empty());
    WriteFile("tone.srt", Cue);
    const std::string path = WriteFile("tone.wav", ReadFile(wav));
    ASSERT_TRUE(engine->Load(path));
    EXPECT_EQ(engine->PictureWidth(), -1);
    engine->SetAudio(0);
    engine->Play(nullptr);
    EXPECT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(8000)));
}

}  // namespace
}  // namespace enginetest
