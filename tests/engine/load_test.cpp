// Loading: what the engine reports for each format, which file names it takes, and that
// anything that is not a playable regular file fails with an answer instead of a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine_fixture.h"

namespace enginetest {
namespace {

// Far inside the engine's own limit for a file that never answers (30 s): a failure must
// come from an answer, not a timeout. (Here the answers take 10 to 200 ms.)
constexpr milliseconds AnswerTime{5000};

std::string ParamName(const ::testing::TestParamInfo<Medium>& info) { return NameOf(info.param); }

class FormatTest : public EngineTest, public ::testing::WithParamInterface<Medium> {};

TEST_P(FormatTest, ReportsRateLengthAndPictureSize) {
    Medium medium = GetParam();
    LoadQuiet(medium);
    EXPECT_TRUE(engine->IsLoaded());
    // 25 pictures a second give 25 and 29.97 give 30; without pictures the nominal 25.
    EXPECT_EQ(engine->FrameRate(), medium == Medium::AviNtsc ? 30 : FixtureRate);
    EXPECT_NEAR(double(engine->Length()) / engine->FrameRate(), SecondsOf(medium), 0.1);
    int width = HasPictures(medium) ? FixtureWidth : -1;
    int height = HasPictures(medium) ? FixtureHeight : -1;
    EXPECT_EQ(engine->PictureWidth(), width);
    EXPECT_EQ(engine->PictureHeight(), height);
    EXPECT_TRUE(StoppedAtStart());  // stopped at frame 0
    EXPECT_FALSE(engine->TakeEndOfStream());

    engine->Free();
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->PictureWidth(), 0);
    EXPECT_EQ(engine->PictureHeight(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(Medium::Avi, Medium::AviNtsc, Medium::Mpeg,
                                           Medium::MpegLongGop, Medium::Wmv, Medium::Mp4,
                                           Medium::Mp3, Medium::Wav),
                         ParamName);

// File names that break a naively built URI.
struct NameCase {
    const char* label;
    const char* name;
};

void PrintTo(const NameCase& nameCase, std::ostream* out) { *out << nameCase.label; }

class FileNameTest : public EngineTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, Loads) {
    std::string source = PathOf(Medium::Avi);
    ASSERT_FALSE(source.empty());
    std::string path = Folder() + GetParam().name;
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(engine->Load(path)) << path;
    EXPECT_EQ(engine->PictureWidth(), FixtureWidth);
    EXPECT_GT(engine->Length(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(NameCase{"Spaces", "a film with spaces.avi"},
                                           NameCase{"Hash", "take #2.avi"},
                                           NameCase{"Percent", "100% sure.avi"},
                                           NameCase{"EscapeLookalike", "%41%20%zz.avi"},
                                           NameCase{"Question", "really?.avi"},
                                           NameCase{"LeadingSpaces", "   leading.avi"},
                                           NameCase{"NonAscii", "Überraschung café ñ.avi"},
                                           NameCase{"NonLatin", "映画 фильм.avi"},
                                           NameCase{"UriLookalike", "file:x;y&z=1.avi"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(EngineTest, RelativePathIsTakenFromTheWorkingFolder) {
    std::string source = PathOf(Medium::Wav);
    ASSERT_FALSE(source.empty());
    std::filesystem::copy_file(source, Folder() + " relative.wav",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Folder());
    bool loaded = engine->Load(" relative.wav");
    std::filesystem::current_path(before);
    EXPECT_TRUE(loaded);
}

// Things that are not playable regular files.
struct BadCase {
    const char* label;
    std::string (*make)();
};

std::string MakeFifo() {
    std::string path = Folder() + "pipe.avi";
    unlink(path.c_str());
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

std::string MakeLinkToFifo() {
    std::string fifo = MakeFifo(), link = Folder() + "link-to-pipe.avi";
    unlink(link.c_str());
    EXPECT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    return link;
}

std::string MakeRandom() {
    std::mt19937 random(12345);
    std::string bytes(64 * 1024, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return WriteFile("random.avi", bytes);
}

std::string MakeText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "This is a shopping list, not a film.\n";
    return WriteFile("list.mpg", text);
}

std::string MakeCutHeader() {
    return WriteFile("cut-header.avi", ReadFile(PathOf(Medium::Avi)).substr(0, 200));
}

// ffmpeg writes the MP4 index at the end; without it nothing can be played.
std::string MakeCutMp4() {
    return WriteFile("cut.mp4", ReadFile(PathOf(Medium::Mp4)).substr(0, 8192));
}

// Tracks and not a single frame: a film's header and nothing after it.
std::string MakeHeaderOnlyMkv() {
    return MadeByFfmpeg("header-only.mkv",
                        {"-f", "lavfi", "-i", "color=s=160x120:r=25:d=3", "-f", "lavfi", "-i",
                         "sine=duration=3", "-c:v", "libx264", "-c:a", "aac", "-frames:v", "0"});
}

// Subtitles alone: nothing the player shows or sounds.
std::string MakeSubtitleOnlyMkv() {
    std::string words = WriteFile("words.srt",
                                  "1\n00:00:00,000 --> 00:00:02,000\nHello\n\n"
                                  "2\n00:00:02,000 --> 00:00:03,000\nthere\n");
    return MadeByFfmpeg("subtitles.mkv", {"-i", words, "-c:s", "srt"});
}

const BadCase BadCases[] = {
    {"Fifo", MakeFifo},
    {"LinkToFifo", MakeLinkToFifo},
    {"Directory", [] { return Folder(); }},
    {"DevNull", [] { return std::string("/dev/null"); }},
    {"Missing", [] { return Folder() + "not-there.avi"; }},
    {"EmptyPath", [] { return std::string(); }},
    {"EmptyFile", [] { return WriteFile("empty.avi", ""); }},
    {"CutHeader", MakeCutHeader},
    {"CutMp4", MakeCutMp4},
    {"HeaderOnlyMkv", MakeHeaderOnlyMkv},
    {"SubtitleOnlyMkv", MakeSubtitleOnlyMkv},
    {"RandomBytes", MakeRandom},
    {"Text", MakeText},
};

void PrintTo(const BadCase& badCase, std::ostream* out) { *out << badCase.label; }

class BadFileTest : public EngineTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFileTest, FailsWithAnAnswer) {
    std::string path = GetParam().make();
    // GStreamer loads its plug-ins on the first medium of the process; that time is the
    // start's, not the answer's.
    LoadQuiet(Medium::Wav);
    engine->Free();
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(engine->Load(path)) << path;
    EXPECT_LT(Clock::now() - start, AnswerTime);
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->PictureWidth(), 0);
}

INSTANTIATE_TEST_SUITE_P(NotMedia, BadFileTest, ::testing::ValuesIn(BadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(EngineTest, StillPictureLoadsWithNothingToTime) {
    std::string path = Folder() + "still.png";
    ASSERT_TRUE(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "color=c=red:s=64x48", "-frames:v", "1", path}));
    ASSERT_TRUE(engine->Load(path));
    EXPECT_EQ(engine->FrameRate(), 0);  // the player rejects it for its rate
    EXPECT_EQ(engine->PictureWidth(), 64);
}

TEST_F(EngineTest, LoadReplacesTheMediumAndAFailedLoadLeavesNone) {
    LoadQuiet(Medium::Avi);
    engine->Play(&output);
    LoadQuiet(Medium::Wav);
    EXPECT_EQ(output.Clears(), 1);  // the old medium's picture is gone
    EXPECT_EQ(engine->PictureWidth(), -1);
    EXPECT_TRUE(StoppedAtStart());  // the new medium is stopped

    EXPECT_FALSE(engine->Load(Folder()));
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
}

TEST_F(EngineTest, WithoutAMediumEveryCallIsHarmless) {
    engine->Play(&output);
    engine->Pause();
    engine->Resume();
    engine->Seek(10);
    engine->SetAudio(50);
    engine->PlaceVideo(1, 2, 3, 4);
    engine->Stop();
    engine->Free();
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_TRUE(StoppedAtStart());
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->PictureWidth(), 0);
    EXPECT_EQ(engine->PictureHeight(), 0);
    EXPECT_FALSE(engine->TakeEndOfStream());
    EXPECT_EQ(output.Frames(), 0);
    EXPECT_EQ(output.Placement()[0], -1);  // never placed
}

}  // namespace
}  // namespace enginetest
