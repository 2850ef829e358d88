// Start-up against the fakes: both windows and their control tables, the initial player
// state, the cursor timer, the failure paths, and the orderly shutdown's order.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/window_constants.h"
#include "fakes.h"
#include "platform/media_engine_factory.h"

namespace {

using fakes::FakeWindowLayer;
using Strings = std::vector<std::string>;

struct ControlRow {
    int number;
    int window;
    int x, y, width, height;  // as created: a picture gives the control its own size
    int picture;
    bool shown;
};

constexpr int None = platform::NoPicture.value;

// In creation order.
constexpr ControlRow ControlTable[] = {
    {1, 0, 45, 53, 132, 14, 23, false},    // TitleDisplay
    {2, 0, 120, 36, 46, 13, 24, false},    // LengthDisplay: its first picture is 46 wide
    {3, 0, 44, 27, 82, 22, 25, false},     // PositionDisplay: 82 wide
    {14, 0, 4, 15, 15, 15, 26, true},      // VolumeUpButton
    {15, 0, 4, 33, 15, 17, 29, true},      // MuteButton
    {16, 0, 4, 53, 15, 15, 32, true},      // VolumeDownButton
    {17, 0, 23, 16, 11, 51, None, true},   // VolumeMeter
    {19, 0, 275, 4, 9, 9, 52, true},       // MinimizeButton
    {20, 0, 285, 4, 9, 9, 49, true},       // DownArrowButton
    {18, 0, 295, 4, 9, 9, 55, true},       // CloseButton
    {5, 0, 0, 71, 308, 15, None, true},    // SeekBar
    {10, 0, 241, 15, 63, 31, 7, true},     // PlayButton
    {11, 0, 241, 47, 21, 21, None, true},  // OpenButton
    {12, 0, 262, 47, 21, 21, None, true},  // StopButton
    {13, 0, 283, 47, 21, 21, None, true},  // AboutButton
    {22, 21, 4, 4, 1, 1, 21, true},        // VideoArea: the 1 x 1 teal picture
    {23, 21, 287, 4, 9, 9, 55, true},      // VideoCloseButton
};

class StartupTest : public testing::Test {
  protected:
    fakes::TestApp t;
    minnow::App& app = t.app;

    void Start() { minnow::StartPlayer(app); }
};

TEST_F(StartupTest, BothWindowsAsTheTablesSay) {
    Start();
    const fakes::FakeWindow& transport = t.windows.windowsByNumber.at(0);
    EXPECT_EQ(transport.x, (1280 - 308) / 2);
    EXPECT_EQ(transport.y, (1024 - 86) / 2);
    EXPECT_EQ(transport.width, 308);
    EXPECT_EQ(transport.height, 86);
    EXPECT_EQ(transport.title, app.identity.productName);
    EXPECT_EQ(transport.style, platform::WindowStyle::Transport);
    EXPECT_TRUE(transport.visible) << "faded in";
    EXPECT_NE(transport.background, platform::NoBrush);

    const fakes::FakeWindow& video = t.windows.windowsByNumber.at(21);
    EXPECT_EQ(video.x, 200);
    EXPECT_EQ(video.y, 200);
    EXPECT_EQ(video.width, 300);
    EXPECT_EQ(video.height, 300);
    EXPECT_EQ(video.title, "");
    EXPECT_EQ(video.style, platform::WindowStyle::Tool);
    EXPECT_FALSE(video.visible);
    EXPECT_NE(video.background, platform::NoBrush);
    EXPECT_NE(video.background, transport.background);

    // Alt+Enter on both windows: menu item 100.
    EXPECT_EQ(transport.altEnterItems, std::vector<platform::MenuItem>{minnow::FullScreenShortcut});
    EXPECT_EQ(video.altEnterItems, std::vector<platform::MenuItem>{minnow::FullScreenShortcut});

    // The TransportWindow fades in for 500 ms and is then asked to the front.
    EXPECT_EQ(t.desktop.requested,
              std::vector<platform::NativeHandle>{FakeWindowLayer::HandleOfWindow(0)});
    EXPECT_TRUE(t.pictures.Exists(minnow::SkinImage::FramePicture)) << "FramePicture";
}

TEST_F(StartupTest, ControlsInCreationOrderWithPlacesSizesAndPictures) {
    Start();
    Strings expectedOrder, order;
    for (const ControlRow& row : ControlTable) {
        expectedOrder.push_back((row.number == 5 ? "CreateSeekBar " : "CreateImageControl ") +
                                std::to_string(row.number));
    }
    for (const std::string& entry : t.windows.log)
        if (entry.rfind("Create", 0) == 0) order.push_back(entry);
    EXPECT_EQ(order, expectedOrder);

    for (const ControlRow& row : ControlTable) {
        SCOPED_TRACE("control " + std::to_string(row.number));
        const fakes::FakeControl& c = t.windows.controls.at(row.number);
        EXPECT_EQ(c.window, row.window);
        EXPECT_EQ(c.x, row.x);
        EXPECT_EQ(c.y, row.y);
        EXPECT_EQ(c.width, row.width);
        EXPECT_EQ(c.height, row.height);
        if (row.number != 5) {
            EXPECT_EQ(c.picture.value, row.picture);
        }
        EXPECT_EQ(c.shown, row.shown);
    }
    const fakes::FakeControl& seekBar = t.windows.controls.at(5);
    EXPECT_EQ(seekBar.seekMin, 1);
    EXPECT_EQ(seekBar.seekMax, 10);
    EXPECT_EQ(seekBar.seekPos, 1);
    EXPECT_EQ(t.windows.seekBrushes.thumb, app.brushes.seekThumb);
    EXPECT_EQ(t.windows.seekBrushes.channel, app.brushes.seekChannel);
    EXPECT_EQ(t.windows.seekBrushes.back, app.brushes.seekBack);
}

TEST_F(StartupTest, InitialPlayerStateAndCursorTimer) {
    app.player.volume = 7, app.player.quitRequested = 1;  // whatever came before
    Start();
    EXPECT_EQ(app.player.playState, minnow::PlayState::NoMedia);
    EXPECT_EQ(app.player.volume, 100);
    EXPECT_EQ(app.player.screenMode, minnow::ScreenMode::Windowed);
    EXPECT_EQ(app.player.muteState, minnow::MuteState::Audible);
    EXPECT_EQ(app.player.videoCloseButtonHeld, 0);
    EXPECT_EQ(app.player.seekRefreshCounter, 0);
    EXPECT_EQ(app.player.quitRequested, 0);

    // Timer id 1, 2500 ms, on the VideoWindow, started last.
    ASSERT_FALSE(t.windows.log.empty());
    EXPECT_EQ(t.windows.log.back(), "StartTimer 21 1");
    EXPECT_EQ(t.windows.timerPeriods.at(1), 2500);
    // A tick hides the pointer in full screen only.
    t.windows.timers.at(1)();
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Arrow);
    app.player.screenMode = minnow::ScreenMode::FullScreen;
    t.windows.timers.at(1)();
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Hidden);
}

TEST_F(StartupTest, OrderOfTheSteps) {
    Start();
    // The display font file before the windows, the TransportWindow before the VideoWindow,
    // the timer after both.
    EXPECT_FALSE(t.kernel.files.empty());
    const Strings& log = t.windows.log;
    const auto at = [&log](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    EXPECT_LT(at("OpenWindow 0"), at("FadeIn 0 500"));
    EXPECT_LT(at("FadeIn 0 500"), at("OpenWindow 21"));
    EXPECT_LT(at("OpenWindow 21"), at("StartTimer 21 1"));
}

TEST_F(StartupTest, TransportWindowThatCannotBeOpenedShowsInitializeErrorAndEnds) {
    t.windows.failOpenWindow = true;
    EXPECT_THROW(Start(), fakes::ProgramEnded);
    ASSERT_EQ(t.requesters.boxes.size(), 1u);
    EXPECT_EQ(t.requesters.boxes[0].caption, "Initialize error");
    EXPECT_EQ(t.requesters.boxes[0].text, "Failed to create transport window");
    EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_TRUE(t.windows.controls.empty());
    EXPECT_EQ(t.kernel.endCalls, 1);
}

TEST_F(StartupTest, MissingMediaEngineShowsItsBoxBeforeAnyWindow) {
    t.media.initialiseResult = false;
    EXPECT_THROW(Start(), fakes::ProgramEnded);
    ASSERT_EQ(t.requesters.boxes.size(), 1u);
    EXPECT_EQ(t.requesters.boxes[0].caption, "Movie environment fatal error");
    // Naming what the platform's engine needs: GStreamer on Linux, DirectX on Windows.
    EXPECT_EQ(t.requesters.boxes[0].text, platform::MediaEngineUnavailableText());
    EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_TRUE(t.windows.windowsByNumber.empty());
    EXPECT_FALSE(t.kernel.files.empty()) << "the display font is written first";
}

// The CloseButton's way out: the TransportWindow closed, the panel shown, the medium
// released, the end; one journal across the fakes keeps the order.
Strings journal;
struct JournalWindows : FakeWindowLayer {
    void CloseWindow(platform::WindowNumber window) override {
        journal.push_back("CloseWindow " + std::to_string(window.value));
        FakeWindowLayer::CloseWindow(window);
    }
};
struct JournalDesktop : fakes::FakeDesktop {
    void ShowPanel() override {
        journal.push_back("ShowPanel");
        FakeDesktop::ShowPanel();
    }
};
struct JournalMedia : fakes::FakeMediaEngine {
    void Free() override {
        journal.push_back("Free");
        FakeMediaEngine::Free();
    }
};
struct JournalKernel : fakes::FakeKernel {
    [[noreturn]] void EndProcess() override {
        journal.push_back("EndProcess");
        FakeKernel::EndProcess();
    }
};

TEST(OrderlyShutdown, ClosesTheWindowShowsThePanelFreesTheMediumAndEnds) {
    journal.clear();
    JournalWindows windows;
    platform::PictureStore pictures;
    JournalMedia media;
    fakes::FakeRequesters requesters;
    JournalDesktop desktop;
    JournalKernel kernel;
    desktop.panel = platform::Rect{0, 994, 1280, 1024};
    minnow::App app{
        {windows, pictures, media, requesters, desktop, kernel}, {}, {}, {}, {}, {}, {}, {}};
    windows.OpenWindow(0, 0, 0, 308, 86, "", platform::WindowStyle::Transport);
    desktop.HidePanel();
    EXPECT_THROW(minnow::OrderlyShutdown(app), fakes::ProgramEnded);
    EXPECT_EQ(journal, (Strings{"CloseWindow 0", "ShowPanel", "Free", "EndProcess"}));
    EXPECT_FALSE(desktop.panelHidden);
}

}  // namespace
