#include "video/fullscreen.h"

#include <gtest/gtest.h>

#include <optional>

#include "video/frame_painting.h"
#include "video_fixture.h"

namespace {

using namespace videotest;
using minnow::EventCode;
using minnow::ScreenMode;
using platform::Rect;

class FullScreen : public VideoFixture {
  protected:
    FullScreen() {
        t.media.Load("/media/clip.avi");  // 320 x 240
        VideoWin().visible = true;
    }
    Rect Geometry(platform::WindowNumber window) {
        const auto& w = *t.windows.Win(window);
        return Rect{w.x, w.y, w.width, w.height};  // x, y, width, height
    }
    Rect AreaPlace() { return Rect{Area().x, Area().y, Area().width, Area().height}; }
};

TEST_F(FullScreen, EnterCoversTheScreenHidesThePanelAndParksTheTransportWindow) {
    t.desktop.panel = Rect{0, 994, 1280, 1024};
    minnow::EnterFullScreen(app);

    EXPECT_EQ(t.desktop.minimizeAllCalls, 1);
    EXPECT_TRUE(t.desktop.panelHidden);
    EXPECT_EQ(Geometry(Video), (Rect{0, 0, 1280, 1024}));
    EXPECT_TRUE(t.windows.fullScreenState[Video]);
    EXPECT_EQ(AreaPlace(), (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(t.media.placement, (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(t.windows.repaints, 1);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);
    EXPECT_FALSE(Close().shown);
    EXPECT_EQ(Geometry(Transport), (Rect{1280 + 318, 1024 + 96, 1, 1}));
    EXPECT_EQ(t.desktop.requested,
              std::vector<platform::NativeHandle>{t.windows.WindowHandle(Video)});
    EXPECT_TRUE(t.desktop.forced.empty());

    // A black background of the screen's size, unsoftened, in place of the frame.
    EXPECT_EQ(t.pictures.Width(FramePicture), 1280);
    EXPECT_EQ(t.pictures.Height(FramePicture), 1024);
    for (auto [x, y] : {std::pair{0, 0}, {640, 512}, {1279, 1023}}) {
        EXPECT_EQ(t.pictures.PixelAt(FramePicture, x, y), minnow::Black);
    }
    EXPECT_EQ(VideoWin().background, app.brushes.videoCurrent);
    EXPECT_NE(VideoWin().background, app.brushes.videoBack);
    EXPECT_EQ(t.pictures.BrushSize(VideoWin().background), (platform::Size{1280, 1024}));
    EXPECT_EQ(t.pictures.BrushPixelAt(VideoWin().background, 0, 0), minnow::Black);
}

TEST_F(FullScreen, EnterLeavesAHiddenVideoWindowHidden) {
    VideoWin().visible = false;
    minnow::EnterFullScreen(app);
    EXPECT_FALSE(VideoWin().visible);
}

struct LeaveCase {
    int pw, ph;   // the medium's picture size
    Rect window;  // x, y, width, height
    Rect area;
};

class LeaveFullScreenLayout : public FullScreen, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveFullScreenLayout, CentresTheWindowAtThePictureSizePlusTheFrame) {
    const LeaveCase c = GetParam();
    t.media.widthOnLoad = c.pw, t.media.heightOnLoad = c.ph;
    t.media.loaded = c.pw != 0;
    minnow::EnterFullScreen(app);
    VideoWin().visible = false;
    minnow::LeaveFullScreen(app);
    EXPECT_EQ(Geometry(Video), c.window);
    EXPECT_EQ(AreaPlace(), c.area);
    EXPECT_TRUE(VideoWin().visible);
    EXPECT_FALSE(t.windows.fullScreenState[Video]);
    EXPECT_TRUE(Close().shown);
    EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LeaveFullScreenLayout,
    testing::Values(LeaveCase{320, 240, {476, 382, 328, 259}, {4, 15, 320, 240}},
                    LeaveCase{50, 20, {611, 492, 58, 39}, {4, 15, 50, 20}},
                    LeaveCase{-1, -1, {636, 503, 7, 18}, {4, 15, 0, 0}},  // sound only
                    LeaveCase{0, 0, {636, 502, 8, 19}, {4, 15, 0, 0}},    // no medium
                    LeaveCase{1920, 1080, {-324, -37, 1928, 1099}, {4, 15, 1920, 1080}}));

TEST_F(FullScreen, LeaveThenTheSizeEventPaintsTheFrameInPlaceOfTheBlack) {
    minnow::EnterFullScreen(app);
    const platform::BrushId black = VideoWin().background;
    minnow::LeaveFullScreen(app);
    Send(EventCode::SizeEvent);
    EXPECT_NE(VideoWin().background, black);
    EXPECT_FALSE(t.pictures.BrushExists(black));
    EXPECT_EQ(t.pictures.Width(FramePicture), 328);
    EXPECT_EQ(t.media.placement, (Rect{0, 0, 320, 240}));
}

struct PanelCase {
    const char* name;
    std::optional<Rect> panel;
    int transportY;
};

class LeaveFullScreenPanel : public FullScreen, public testing::WithParamInterface<PanelCase> {};

TEST_P(LeaveFullScreenPanel, PutsTheTransportWindowCentredAndOnTheScreen) {
    const PanelCase c = GetParam();
    t.desktop.panel = c.panel;
    minnow::EnterFullScreen(app);
    minnow::LeaveFullScreen(app);
    EXPECT_EQ(Geometry(Transport), (Rect{486, c.transportY, 308, 86}));
    EXPECT_FALSE(t.desktop.panelHidden);
    EXPECT_EQ(t.desktop.forced,
              std::vector<platform::NativeHandle>{t.windows.WindowHandle(Transport)});
    if (c.panel) {
        EXPECT_EQ(app.video.trayRect, *c.panel);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, LeaveFullScreenPanel,
                         testing::Values(PanelCase{"Bottom", Rect{0, 994, 1280, 1024}, 908},
                                         PanelCase{"TallBottom", Rect{0, 960, 1280, 1024}, 874},
                                         PanelCase{"None", std::nullopt, 938},
                                         PanelCase{"Top", Rect{0, 0, 1280, 30}, 938},
                                         PanelCase{"Left", Rect{0, 0, 48, 1024}, 938},
                                         PanelCase{"Right", Rect{1232, 0, 1280, 1024}, 938}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreen, APanelThatWentAwayDoesNotPlaceTheWindowByItsOldPlace) {
    t.desktop.panel = Rect{0, 0, 1280, 30};
    minnow::LeaveFullScreen(app);
    t.desktop.panel.reset();
    minnow::LeaveFullScreen(app);
    EXPECT_EQ(Geometry(Transport).top, 938);
    EXPECT_EQ(app.video.trayRect, (Rect{0, 0, 1280, 30}));  // kept from the last read
}

TEST_F(FullScreen, ShortcutTogglesTheMode) {
    const platform::Event shortcut =
        fakes::EventOf(EventCode::MenuEvent, Transport, minnow::FullScreenShortcut.value);
    minnow::FullScreenShortcutRule(app, shortcut);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);
    minnow::FullScreenShortcutRule(app, shortcut);
    EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);
    EXPECT_EQ(Geometry(Video), (Rect{476, 382, 328, 259}));

    for (platform::Event other :
         {fakes::EventOf(EventCode::MenuEvent, Video, 101),
          fakes::EventOf(EventCode::ControlEvent, Video, 100), platform::Event{}}) {
        minnow::FullScreenShortcutRule(app, other);
        EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);
    }
}

TEST_F(FullScreen, ForegroundCheckLeavesOnlyForAnotherWindow) {
    minnow::EnterFullScreen(app);
    t.desktop.foreground = t.windows.WindowHandle(Video);
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);
    t.desktop.foreground = 0;
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);

    t.desktop.foreground = 777777;  // another program's window
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);
    EXPECT_EQ(t.desktop.foreground, t.windows.WindowHandle(Transport));

    // In windowed mode the check does nothing.
    t.desktop.foreground = 777777;
    t.windows.log.clear();
    minnow::ForegroundCheck(app);
    EXPECT_TRUE(t.windows.log.empty());
}

// Entered from the transport window (a remote's request): until the window manager has made
// the video window the active one, the window still active is not another taking over.
TEST_F(FullScreen, ForegroundCheckWaitsForTheVideoWindowToBeActiveOnce) {
    t.desktop.foreground = t.windows.WindowHandle(Transport);
    minnow::EnterFullScreen(app);
    t.desktop.foreground = t.windows.WindowHandle(Transport);  // not yet granted
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);

    t.desktop.foreground = t.windows.WindowHandle(Video);
    minnow::ForegroundCheck(app);
    t.desktop.foreground = 777777;
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);

    // Each entry waits afresh.
    t.desktop.foreground = 777777;
    minnow::EnterFullScreen(app);
    t.desktop.foreground = 777777;
    minnow::ForegroundCheck(app);
    EXPECT_EQ(app.player.screenMode, ScreenMode::FullScreen);
}

TEST_F(FullScreen, CursorTimerHidesThePointerOnlyInFullScreen) {
    minnow::CursorTimerTick(app);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Arrow);
    minnow::EnterFullScreen(app);
    minnow::CursorTimerTick(app);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Hidden);
    Send(EventCode::MouseMove);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Arrow);
}

TEST_F(FullScreen, SwitchingBackAndForthHoldsNoMoreBrushes) {
    minnow::EnterFullScreen(app);
    minnow::LeaveFullScreen(app);
    Send(EventCode::SizeEvent);
    const int brushes = t.pictures.BrushCount();
    for (int i = 0; i < 20; ++i) {
        minnow::EnterFullScreen(app);
        minnow::LeaveFullScreen(app);
        Send(EventCode::SizeEvent);
    }
    EXPECT_EQ(t.pictures.BrushCount(), brushes);
    EXPECT_TRUE(t.pictures.BrushExists(app.brushes.videoBack));
}

// A second screen left of the primary one (or above it): the primary screen does not start
// at (0, 0), and everything the player places goes on it.
struct SeamCase {
    const char* name;
    platform::Point origin;
};

class PrimaryScreenAwayFromTheOrigin : public FullScreen,
                                       public testing::WithParamInterface<SeamCase> {
  protected:
    PrimaryScreenAwayFromTheOrigin() { t.desktop.screenOrigin = GetParam().origin; }
    Rect Shifted(Rect r) {
        const platform::Point o = GetParam().origin;
        return Rect{r.left + o.x, r.top + o.y, r.right, r.bottom};  // x, y, width, height
    }
};

TEST_P(PrimaryScreenAwayFromTheOrigin, FullScreenCoversItAndLeavingCentresOnIt) {
    const platform::Point o = GetParam().origin;
    t.desktop.panel = Rect{o.x, o.y + 994, o.x + 1280, o.y + 1024};
    minnow::EnterFullScreen(app);
    EXPECT_EQ(Geometry(Video), Shifted({0, 0, 1280, 1024}));
    EXPECT_EQ(AreaPlace(), (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(Geometry(Transport), Shifted({1280 + 318, 1024 + 96, 1, 1}));
    minnow::LeaveFullScreen(app);
    EXPECT_EQ(Geometry(Video), Shifted({476, 382, 328, 259}));
    EXPECT_EQ(Geometry(Transport), Shifted({486, 908, 308, 86}));  // above the panel
    t.desktop.panel.reset();
    minnow::LeaveFullScreen(app);
    EXPECT_EQ(Geometry(Transport), Shifted({486, 938, 308, 86}));  // at the screen's bottom
}

TEST_P(PrimaryScreenAwayFromTheOrigin, DoubleClickCoversIt) {
    Send(EventCode::LButtonDblClk);
    EXPECT_EQ(Geometry(Video), Shifted({0, 0, 1280, 1024}));
}

INSTANTIATE_TEST_SUITE_P(Seams, PrimaryScreenAwayFromTheOrigin,
                         testing::Values(SeamCase{"SecondScreenLeft", {1024, 0}},
                                         SeamCase{"SecondScreenAbove", {0, 768}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
