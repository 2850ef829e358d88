// The DirectShow media engine under Wine, on media that make_media.sh made with ffmpeg into
// the folder MINNOW_TEST_MEDIA names: what it reports per format, that anything that is not
// a playable file fails with an answer, playing to the end, pausing, stopping, seeking, the
// renderer's window inside the window it plays into, pictures too large for the process,
// and a file whose parser never answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/media_engine.h"
#include "platform/media_engine_factory.h"
#include "platform/win32/video_host.h"
#include "platform/win32/wide_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int Width = 160, Height = 120;
// Well inside the engine's own 20 s limit: a failure must come from an answer, not the limit.
constexpr milliseconds AnswerTime{2500};

// The media folder as a Windows path: a Unix one is reached through Wine's drive Z:.
std::string MediaFolder() {
    const char* folder = std::getenv("MINNOW_TEST_MEDIA");
    std::string path = folder ? folder : "";
    if (!path.empty() && path.front() == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string Media(const std::string& name) { return MediaFolder() + name; }

// A window of our own that the engine's renderer window goes into; it notes the mouse
// messages that reach it.
class HostWindow final : public platform::VideoOutput, public platform::win32::VideoHost {
  public:
    HostWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &HostWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MinnowEngineTestHost";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"engine test", WS_POPUP | WS_VISIBLE, 0, 0,
                                400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~HostWindow() override { DestroyWindow(hwnd_); }

    HWND VideoOwner() const override { return hwnd_; }
    void PresentFrame(std::shared_ptr<const platform::VideoFrame>) override {}
    void ClearFrame() override { ++clears; }
    void SetPlacement(int x, int y, int width, int height) override {
        placement = {x, y, width, height};
    }

    // The renderer's window: our only child.
    HWND Picture() const { return GetWindow(hwnd_, GW_CHILD); }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    int clears = 0;
    int presses = 0;
    Clock::time_point appMessageAt{};  // when a WM_APP sent to the window was handled
    std::array<int, 4> placement{-1, -1, -1, -1};

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_LBUTTONDOWN) ++self->presses;
        if (self && message == WM_APP) self->appMessageAt = Clock::now();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

class Engine : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine->Initialise()); }

    void LoadQuiet(const std::string& name) {
        ASSERT_TRUE(engine->Load(Media(name))) << name;
        engine->SetAudio(0);
    }
    // Stopped, at frame 0: where a load, Stop and the end leave a medium.
    bool StoppedAtStart() {
        return engine->State() == platform::MediaState::Stopped && engine->Position() == 0;
    }
    // Polls the engine every 5 ms (pumping our window's messages) until done() holds.
    bool PollUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(3000)) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            engine->State();
            HostWindow::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(milliseconds(5));
        }
        return done();
    }
    void Settle(milliseconds time) {
        PollUntil([] { return false; }, time);
    }

    HostWindow host;  // outlives the engine, which may still be playing into it
    std::unique_ptr<platform::MediaEngine> engine = platform::MakeMediaEngine();
};

struct Format {
    const char* file;
    bool pictures;
    int rate;
    int endSlack = 2;  // the last position seen before the end is at least Length - endSlack
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.file; }

std::string FormatName(const ::testing::TestParamInfo<Format>& info) {
    std::string name = info.param.file;
    name.erase(name.find('.'));
    return name;
}

// 25 pictures a second give 25, 29.97 give 30; without pictures the nominal 25.
const Format Formats[] = {
    {"avi.avi", true, 25},
    {"ntsc.avi", true, 30},
    {"mjpeg.avi", true, 25},
    {"mpeg.mpg", true, 25},
    {"wmv.wmv", true, 25},
    // The MP3 parser's length is estimated from the bit rate, a few frames long.
    {"mp3.mp3", false, 25, 4},
    {"wav.wav", false, 25},
};

class FormatTest : public Engine, public ::testing::WithParamInterface<Format> {};

TEST_P(FormatTest, ReportsRateLengthAndPictureSize) {
    const Format format = GetParam();
    LoadQuiet(format.file);
    EXPECT_TRUE(engine->IsLoaded());
    EXPECT_EQ(engine->FrameRate(), format.rate);
    EXPECT_NEAR(double(engine->Length()) / engine->FrameRate(), 2.0, 0.1);
    EXPECT_EQ(engine->PictureWidth(), format.pictures ? Width : -1);
    EXPECT_EQ(engine->PictureHeight(), format.pictures ? Height : -1);
    EXPECT_TRUE(StoppedAtStart());  // stopped at frame 0
    EXPECT_FALSE(engine->TakeEndOfStream());

    engine->Free();
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->PictureWidth(), 0);
    EXPECT_EQ(engine->PictureHeight(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(Formats), FormatName);

// A duration that is not a whole number of frames: the length is the nearest whole count.
struct Duration {
    const char* file;
    int frames;
};

void PrintTo(const Duration& duration, std::ostream* out) { *out << duration.file; }

class LengthTest : public Engine, public ::testing::WithParamInterface<Duration> {};

TEST_P(LengthTest, IsTheRoundedFrameCount) {
    LoadQuiet(GetParam().file);
    EXPECT_EQ(engine->FrameRate(), 25);
    EXPECT_EQ(engine->Length(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Durations, LengthTest,
                         ::testing::Values(Duration{"quarter.wav", 50},
                                           Duration{"three-quarters.wav", 51}),
                         [](const auto& info) { return std::to_string(info.param.frames); });

class PlayThroughTest : public Engine, public ::testing::WithParamInterface<Format> {};

TEST_P(PlayThroughTest, RunsFromFrameZeroToTheEndOnce) {
    LoadQuiet(GetParam().file);
    const int length = engine->Length();
    const auto start = Clock::now();
    engine->Play(&host);
    int ends = 0, highest = 0, previous = 0, backwards = 0;
    auto lastLook = start, endSeen = start;
    while (ends == 0 && Clock::now() < start + milliseconds(6000)) {
        const auto now = Clock::now();
        const int status = engine->Position();
        ends += engine->TakeEndOfStream();
        if (ends) {
            endSeen = now;
            break;
        }
        if (status < previous) ++backwards;
        previous = status, highest = std::max(highest, status), lastLook = now;
        HostWindow::Pump();
        std::this_thread::sleep_for(milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The frames that played while this thread was not looking (a busy machine) no look saw.
    const int unseen = static_cast<int>(std::chrono::duration<double>(endSeen - lastLook).count() *
                                        engine->FrameRate());
    ASSERT_EQ(ends, 1) << "no end within the time";
    EXPECT_FALSE(engine->TakeEndOfStream());  // reported once
    EXPECT_TRUE(StoppedAtStart());            // the end stops the medium
    EXPECT_EQ(backwards, 0);
    // The player stops a medium when its position reads Length - 2 (or at the end).
    EXPECT_GE(highest, length - GetParam().endSlack - unseen);
    EXPECT_LE(highest, length);
    EXPECT_GT(seconds, 2.0 * 0.8);  // real time

    // Play after the end starts again from the beginning.
    engine->Play(&host);
    EXPECT_LE(engine->Position(), 2);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 3; }));
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayThroughTest, ::testing::ValuesIn(Formats), FormatName);

TEST_P(PlayThroughTest, PauseHoldsAndStopRewinds) {
    LoadQuiet(GetParam().file);
    engine->Play(&host);
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 10; }));
    const int before = engine->Position();

    engine->Pause();
    EXPECT_EQ(engine->State(), platform::MediaState::Paused);
    const int held = engine->Position();
    EXPECT_GE(held, before);
    Settle(milliseconds(300));
    EXPECT_EQ(engine->State(), platform::MediaState::Paused);
    EXPECT_EQ(engine->Position(), held);  // the position stays where it paused
    engine->Resume();
    const int resumed = engine->Position();
    EXPECT_GE(resumed, before);  // carries on, does not restart
    EXPECT_LE(resumed, before + 3);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() > resumed; }));

    engine->Stop();
    EXPECT_TRUE(StoppedAtStart());
    engine->Pause();  // only while playing
    EXPECT_TRUE(StoppedAtStart());
    engine->Resume();  // only while paused
    Settle(milliseconds(200));
    EXPECT_TRUE(StoppedAtStart());
    EXPECT_FALSE(engine->TakeEndOfStream());
}

class SeekTest : public Engine, public ::testing::WithParamInterface<Format> {};

// The position reads the frame back once playing on from it, paused or playing when sought.
TEST_P(SeekTest, LandsOnTheFrame) {
    LoadQuiet(GetParam().file);
    engine->Play(&host);
    engine->Pause();
    for (int frame : {5, 25, 45, 2}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->Seek(frame);
        Settle(milliseconds(150));
        EXPECT_EQ(engine->State(), platform::MediaState::Paused);
        EXPECT_NEAR(engine->Position(), frame, 1);  // paused at the frame sought
        engine->Resume();
        const int status = engine->Position();
        EXPECT_GE(status, frame - 1);
        EXPECT_LE(status, frame + 3);
        engine->Pause();
    }
    engine->Resume();
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 3; }));
    engine->Seek(30);
    EXPECT_NEAR(engine->Position(), 30, 1);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 34; }, milliseconds(1000)));
    EXPECT_LE(engine->Position(), 50);
}

INSTANTIATE_TEST_SUITE_P(Formats, SeekTest, ::testing::ValuesIn(Formats), FormatName);

// The frame number a fixture picture shows, read off the renderer's window: the left half's
// grey level gives the sixteens, the right half's the units (one step of 14 in luma is about
// 16 in RGB). -1 when the window shows no such picture.
int ShownNumber(HWND picture) {
    RECT area{};
    GetClientRect(picture, &area);
    HDC dc = GetDC(picture);
    auto digit = [&](int x) {
        const COLORREF c = GetPixel(dc, x, area.bottom / 2);
        const int grey = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
        return static_cast<int>(std::lround(grey / 16.3));
    };
    const int number = digit(area.right / 4) * 16 + digit(area.right * 3 / 4);
    ReleaseDC(picture, dc);
    return number;
}

class PictureTest : public Engine, public ::testing::WithParamInterface<Format> {};

// The picture in the window is the frame sought, paused or playing on from it.
TEST_P(PictureTest, ShowsTheFrameSought) {
    LoadQuiet(GetParam().file);
    engine->PlaceVideo(0, 0, 320, 240);
    engine->Play(&host);
    engine->Pause();
    Settle(milliseconds(300));
    const HWND picture = host.Picture();
    ASSERT_NE(picture, nullptr);
    // ffmpeg's ASF muxer starts the pictures one sound packet (46 ms) after the sound.
    const int late = std::string(GetParam().file) == "wmv.wmv" ? 1 : 0;
    for (int frame : {12, 25, 37, 3}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->Seek(frame);
        EXPECT_TRUE(PollUntil([&] { return std::abs(ShownNumber(picture) - (frame - late)) <= 1; },
                              milliseconds(2000)))
            << "shows " << ShownNumber(picture);
    }
    engine->Resume();
    EXPECT_TRUE(PollUntil([&] { return ShownNumber(picture) >= 8; }, milliseconds(2000)));
}

// Not MPEG: under Wine its splitter lands on the wrong picture after a seek.
INSTANTIATE_TEST_SUITE_P(Formats, PictureTest,
                         ::testing::Values(Formats[0], Formats[2], Formats[4]), FormatName);

class SeekWhilePlayingTest : public Engine, public ::testing::WithParamInterface<const char*> {};

// A playing medium sought forward and back goes on from the frame sought, at its pace: the
// position never falls back towards the start and keeps advancing.
TEST_P(SeekWhilePlayingTest, GoesOnFromTheFrameSought) {
    LoadQuiet(GetParam());
    ASSERT_EQ(engine->FrameRate(), 25);
    engine->Play(&host);
    ASSERT_TRUE(PollUntil([&] { return engine->Position() >= 12; }));
    for (int frame : {150, 50, 225}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->Seek(frame);
        EXPECT_EQ(engine->State(), platform::MediaState::Playing);
        int lowest = engine->Position(), highest = lowest;
        EXPECT_NEAR(lowest, frame, 2);
        // Half a second on from the frame sought, watched on every poll.
        const bool onwards = PollUntil(
            [&] {
                const int position = engine->Position();
                lowest = std::min(lowest, position), highest = std::max(highest, position);
                return position >= frame + 12;
            },
            milliseconds(4000));
        EXPECT_TRUE(onwards) << "reached only " << highest;
        EXPECT_GE(lowest, frame - 2);
        EXPECT_FALSE(engine->TakeEndOfStream());
    }
}

INSTANTIATE_TEST_SUITE_P(Media, SeekWhilePlayingTest,
                         ::testing::Values("seek-mpeg4.avi", "seek-mjpeg.avi", "seek-pcm.wav"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name.erase(name.find('.'));
                         });

TEST_F(Engine, SeekOutsideTheMediumIsClamped) {
    LoadQuiet("avi.avi");
    engine->Play(&host);
    engine->Pause();
    engine->Seek(-20);
    engine->Resume();
    EXPECT_LE(engine->Position(), 2);
    engine->Pause();
    engine->Seek(engine->Length() + 100);  // the end: playing on ends at once
    engine->Resume();
    EXPECT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(1500)));
    EXPECT_TRUE(StoppedAtStart());
}

// File names that break a naive path or URI; Wine hands non-ASCII names on as UTF-8.
class FileNameTest : public Engine, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileNameTest, Loads) {
    const std::string path = Media(GetParam());
    ASSERT_TRUE(CopyFileW(platform::win32::Widen(Media("avi.avi")).c_str(),
                          platform::win32::Widen(path).c_str(), FALSE));
    EXPECT_TRUE(engine->Load(path)) << path;
    EXPECT_EQ(engine->PictureWidth(), Width);
    engine->Free();
    DeleteFileW(platform::win32::Widen(path).c_str());
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values("a film with spaces.avi", "take #2.avi", "100% sure.avi",
                                           "%41%20%zz.avi",
                                           "\xc3\x9c"
                                           "berraschung caf\xc3\xa9.avi",
                                           "\xe6\x98\xa0\xe7\x94\xbb \xd1\x84\xd0\xb8\xd0\xbb.avi",
                                           "x;y&z=1.avi"));

TEST_F(Engine, RelativePathIsTakenFromTheWorkingFolder) {
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(platform::win32::Widen(MediaFolder()).c_str()));
    const bool loaded = engine->Load("wav.wav");
    SetCurrentDirectoryW(before);
    EXPECT_TRUE(loaded);
}

// Things that are not playable regular files; none may hang.
class BadFileTest : public Engine, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadFileTest, FailsWithAnAnswer) {
    const std::string name = GetParam();
    const std::string path = name == "NUL" || name.empty() ? name : Media(name);
    const auto start = Clock::now();
    EXPECT_FALSE(engine->Load(path)) << path;
    EXPECT_LT(Clock::now() - start, AnswerTime);
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->PictureWidth(), 0);
}

INSTANTIATE_TEST_SUITE_P(NotMedia, BadFileTest,
                         ::testing::Values("pipe.avi", "folder.avi", "NUL", "not-there.avi", "",
                                           "empty.avi", "cut-header.avi", "random.avi", "list.mpg",
                                           "subtitles.mkv"));

// Pictures this 32-bit process can't hold while it plays them are refused before anything
// decodes them: a 2-frame 16384 x 16000 clip, 3840 x 2160 in Matroska (read from its header)
// and in AVI (from the rendered format). The test process living on to load the next file
// is the proof that none ended it.
class TooLargeTest : public Engine, public ::testing::WithParamInterface<const char*> {};

TEST_P(TooLargeTest, IsRefusedAndTheProcessLivesOn) {
    const auto start = Clock::now();
    EXPECT_FALSE(engine->Load(Media(GetParam())));
    EXPECT_LT(Clock::now() - start, AnswerTime);
    EXPECT_FALSE(engine->IsLoaded());
    LoadQuiet("avi.avi");
    EXPECT_EQ(engine->PictureWidth(), Width);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TooLargeTest,
                         ::testing::Values("huge.mp4", "uhd.mkv", "uhd.avi"));

// A still picture too large to decode is a medium all the same: without a rate, which the
// player refuses as it refuses any still picture.
TEST_F(Engine, HugeStillPictureIsAMediumWithoutARate) {
    ASSERT_TRUE(engine->Load(Media("huge.png")));
    EXPECT_TRUE(engine->IsLoaded());
    EXPECT_EQ(engine->FrameRate(), 0);
    EXPECT_EQ(engine->Length(), 0);
    EXPECT_EQ(engine->PictureWidth(), 20000);
    EXPECT_EQ(engine->PictureHeight(), 20000);
    engine->Play(&host);  // nothing to play: harmless, and so is the rest
    engine->Pause();
    engine->Seek(5);
    engine->Stop();
    EXPECT_TRUE(StoppedAtStart());
    EXPECT_EQ(host.Picture(), nullptr);
    engine->Free();
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->PictureWidth(), 0);
}

TEST_F(Engine, FullHdAtSixtyFramesASecondPlaysToTheEnd) {
    LoadQuiet("hd60.mp4");
    EXPECT_EQ(engine->FrameRate(), 60);
    EXPECT_EQ(engine->PictureWidth(), 1920);
    EXPECT_EQ(engine->PictureHeight(), 1080);
    engine->Play(&host);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 60; }, milliseconds(6000)));
    EXPECT_TRUE(PollUntil([&] { return engine->TakeEndOfStream(); }, milliseconds(6000)));
}

// Tracks without a frame: Wine's parser waits for ever inside the graph building. The load
// gives up at the engine's limit, and meanwhile the windows of the loading thread are
// served (here: a message another thread sends to ours is handled before Load returns).
TEST_F(Engine, ParserThatNeverAnswersIsRefusedAtTheLimitWithTheWindowsServed) {
    std::thread sender([window = host.VideoOwner()] { SendMessageW(window, WM_APP, 0, 0); });
    const auto start = Clock::now();
    const bool loaded = engine->Load(Media("header-only.mkv"));
    const auto end = Clock::now();
    HostWindow::Pump();
    sender.join();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_LT(end - start, milliseconds(30000));
    ASSERT_NE(host.appMessageAt, Clock::time_point{});
    EXPECT_LT(host.appMessageAt, end) << "the window was not served while loading";
    LoadQuiet("avi.avi");  // the stuck build holds nothing the next file needs
    EXPECT_EQ(engine->PictureWidth(), Width);
}

TEST_F(Engine, LoadReplacesTheMediumAndAFailedLoadLeavesNone) {
    LoadQuiet("avi.avi");
    engine->Play(&host);
    LoadQuiet("wav.wav");
    EXPECT_EQ(host.clears, 1);  // the old medium's picture is gone
    EXPECT_EQ(engine->PictureWidth(), -1);
    EXPECT_TRUE(StoppedAtStart());
    EXPECT_EQ(host.Picture(), nullptr);  // and its window with it

    EXPECT_FALSE(engine->Load(Media("random.avi")));
    EXPECT_FALSE(engine->IsLoaded());
    EXPECT_EQ(engine->Length(), 0);
}

TEST_F(Engine, WithoutAMediumEveryCallIsHarmless) {
    engine->Play(&host);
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
    EXPECT_FALSE(engine->TakeEndOfStream());
    EXPECT_EQ(host.placement[0], -1);  // never placed
    EXPECT_EQ(host.Picture(), nullptr);
}

RECT ClientRectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The renderer's window is a child of the surface's window, where the picture goes, and its
// mouse messages reach that window.
TEST_F(Engine, PictureWindowIsAPlacedChildOfTheSurface) {
    LoadQuiet("avi.avi");
    engine->PlaceVideo(4, 15, 320, 240);  // before Play: kept for the surface
    engine->Play(&host);
    EXPECT_EQ(host.placement, (std::array<int, 4>{4, 15, 320, 240}));
    const HWND picture = host.Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(GetWindowLongW(picture, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(picture));
    RECT at = ClientRectIn(picture, host.VideoOwner());
    EXPECT_EQ(at.left, 4);
    EXPECT_EQ(at.top, 15);
    EXPECT_EQ(at.right - at.left, 320);
    EXPECT_EQ(at.bottom - at.top, 240);

    engine->PlaceVideo(0, 0, 200, 100);
    EXPECT_EQ(host.placement, (std::array<int, 4>{0, 0, 200, 100}));
    at = ClientRectIn(picture, host.VideoOwner());
    EXPECT_EQ(at.right - at.left, 200);
    EXPECT_EQ(at.bottom - at.top, 100);

    SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(PollUntil([&] { return host.presses > 0; }, milliseconds(1000)));

    engine->Free();
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(host.Picture(), nullptr);
    engine->PlaceVideo(1, 1, 10, 10);  // no medium: no effect
    EXPECT_EQ(host.placement, (std::array<int, 4>{0, 0, 200, 100}));
}

TEST_F(Engine, SoundOnlyHasNoPictureWindow) {
    LoadQuiet("mp3.mp3");
    engine->Play(&host);
    EXPECT_EQ(host.Picture(), nullptr);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 5; }));
    engine->Free();
    LoadQuiet("mp3.mp3");
    engine->Play(nullptr);
    EXPECT_TRUE(PollUntil([&] { return engine->Position() >= 5; }));
}

// Run by CTest with ddraw.dll switched off: the engine refuses to start.
TEST(EngineWithoutDirectDraw, InitialiseFails) {
    if (!std::getenv("MINNOW_TEST_NO_DIRECTDRAW")) GTEST_SKIP();
    EXPECT_FALSE(platform::MakeMediaEngine()->Initialise());
}

}  // namespace
