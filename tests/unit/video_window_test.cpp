#include "video/video_window.h"

#include <gtest/gtest.h>

#include <string>

#include "video_fixture.h"

namespace {

using namespace videotest;
using minnow::EventCode;
using minnow::PlayState;
using minnow::ScreenMode;

class VideoWindow : public VideoFixture {
  protected:
    void PointerAt(int x, int y) { t.windows.pointerInClient[Video] = {x, y}; }
    bool Logged(const std::string& line) {
        for (const auto& l : t.windows.log) {
            if (l == line) return true;
        }
        return false;
    }
};

TEST_F(VideoWindow, EveryEventFirstReadsTheClientSizeAndThePointer) {
    PointerAt(17, 9);
    Send(fakes::KeyEventOf(Video, platform::Key::Other));
    EXPECT_EQ(app.video.width, 300);
    EXPECT_EQ(app.video.height, 300);
    EXPECT_EQ(app.video.pointerX, 17);
    EXPECT_EQ(app.video.pointerY, 9);
    t.windows.pointerInClient.clear();
    Send(EventCode::ActivateEvent);
    EXPECT_EQ(app.video.pointerX, -1);
    EXPECT_EQ(app.video.pointerY, -1);
}

struct SizeCase {
    int w, h;            // client size the platform gave
    int finalW, finalH;  // after the size event
};

class VideoWindowSize : public VideoWindow, public testing::WithParamInterface<SizeCase> {};

TEST_P(VideoWindowSize, KeepsTheCornerRaisesToTheMinimumAndLaysOutTheFrame) {
    const SizeCase c = GetParam();
    VideoWin().x = 120, VideoWin().y = 80;
    Resize(c.w, c.h);
    EXPECT_EQ(VideoWin().x, 120);
    EXPECT_EQ(VideoWin().y, 80);
    EXPECT_EQ(VideoWin().width, c.finalW);
    EXPECT_EQ(VideoWin().height, c.finalH);
    EXPECT_EQ(app.video.width, c.finalW);
    EXPECT_EQ(app.video.height, c.finalH);

    const int fw = c.finalW - 8, fh = c.finalH - 19;
    EXPECT_EQ((platform::Rect{Area().x, Area().y, Area().width, Area().height}),
              (platform::Rect{4, 15, fw, fh}));
    EXPECT_EQ(t.media.placement, (platform::Rect{0, 0, fw, fh}));
    // Painted for the raised size, close button in its corner.
    EXPECT_EQ(t.pictures.Width(FramePicture), c.finalW);
    EXPECT_EQ(t.pictures.Height(FramePicture), c.finalH);
    EXPECT_EQ(Close().x, c.finalW - 13);
    EXPECT_NE(VideoWin().background, app.brushes.videoBack);
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoWindowSize,
                         testing::Values(SizeCase{50, 40, 90, 60}, SizeCase{89, 200, 90, 200},
                                         SizeCase{400, 59, 400, 60}, SizeCase{90, 60, 90, 60},
                                         SizeCase{328, 259, 328, 259}));

TEST_F(VideoWindow, AClientAreaOfExactlyTheScreenHasNoFrame) {
    const platform::BrushId before = VideoWin().background;
    VideoWin().x = 0, VideoWin().y = 0;
    Resize(1280, 1024);
    EXPECT_EQ((platform::Rect{Area().x, Area().y, Area().width, Area().height}),
              (platform::Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(t.media.placement, (platform::Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(t.pictures.Width(FramePicture), 1);
    EXPECT_EQ(VideoWin().background, before);
    EXPECT_FALSE(Logged("RedrawWindow 21"));
}

TEST_F(VideoWindow, DoubleClickCoversTheScreenWithoutFullScreenMode) {
    const auto transport = *t.windows.Win(Transport);
    t.desktop.panel = platform::Rect{0, 994, 1280, 1024};
    Send(EventCode::LButtonDblClk);
    EXPECT_TRUE(Logged("SetClientGeometry 21 0,0 1280x1024"));
    EXPECT_EQ(t.windows.repaints, 1);
    EXPECT_EQ(app.player.screenMode, ScreenMode::Windowed);
    EXPECT_FALSE(t.desktop.panelHidden);
    EXPECT_EQ(t.windows.Win(Transport)->x, transport.x);
    EXPECT_EQ(t.windows.Win(Transport)->y, transport.y);

    // The size event that follows lays the picture over all of it.
    Send(EventCode::SizeEvent);
    EXPECT_EQ(t.media.placement, (platform::Rect{0, 0, 1280, 1024}));
}

TEST_F(VideoWindow, DoubleClickInFullScreenModeDoesNothing) {
    app.player.screenMode = ScreenMode::FullScreen;
    t.windows.log.clear();
    Send(EventCode::LButtonDblClk);
    EXPECT_TRUE(t.windows.log.empty());
    EXPECT_EQ(t.windows.repaints, 0);
}

struct PressCase {
    int w, h, x, y;
    int moves, sizes;
};

class VideoWindowPress : public VideoWindow, public testing::WithParamInterface<PressCase> {};

TEST_P(VideoWindowPress, TitleStripMovesAndBottomStripSizes) {
    const PressCase c = GetParam();
    VideoWin().width = c.w, VideoWin().height = c.h;
    PointerAt(c.x, c.y);
    Send(EventCode::LButtonDown);
    EXPECT_EQ(t.windows.systemMoves, c.moves);
    EXPECT_EQ(t.windows.systemResizes, c.sizes);
    EXPECT_EQ(t.windows.releaseCaptureCalls, c.moves + c.sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, VideoWindowPress,
    testing::Values(PressCase{300, 300, 1, 1, 1, 0}, PressCase{300, 300, 150, 0, 0, 0},
                    PressCase{300, 300, 0, 7, 0, 0}, PressCase{300, 300, 150, 14, 1, 0},
                    PressCase{300, 300, 150, 15, 0, 0}, PressCase{300, 300, 299, 7, 1, 0},
                    PressCase{300, 300, 300, 7, 0, 0}, PressCase{300, 300, -1, -1, 0, 0},
                    PressCase{300, 300, 150, 270, 0, 0}, PressCase{300, 300, 150, 271, 0, 1},
                    PressCase{300, 300, 150, 299, 0, 1}, PressCase{300, 300, 150, 300, 0, 0},
                    PressCase{300, 300, 0, 290, 0, 0}, PressCase{300, 45, 150, 14, 1, 0},
                    PressCase{300, 45, 150, 15, 0, 0}, PressCase{300, 45, 150, 16, 0, 1},
                    PressCase{90, 60, 2, 30, 0, 0}, PressCase{90, 60, 2, 31, 0, 1}));

TEST_F(VideoWindow, WheelSetsTheVolumeEvenWithoutAMedium) {
    app.player.volume = 52;
    Send(fakes::WheelEventOf(Video, 1));
    EXPECT_EQ(app.player.volume, 56);
    EXPECT_EQ(t.media.volume, 56);
    Send(fakes::WheelEventOf(Video, 0));  // half a notch
    EXPECT_EQ(app.player.volume, 56);
}

TEST_F(VideoWindow, PointerMoveShowsTheArrow) {
    t.windows.cursorShape = platform::CursorShape::Hidden;
    Send(EventCode::MouseMove);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Arrow);
}

TEST_F(VideoWindow, OnlyTheSpaceBarPausesAndResumes) {
    t.media.Load("/media/clip.avi");
    t.media.Play(nullptr);
    app.player.playState = PlayState::Playing;
    Send(fakes::KeyEventOf(Video, platform::Key::Other));
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    Send(fakes::KeyEventOf(Video, platform::Key::Space));
    EXPECT_EQ(app.player.playState, PlayState::Paused);
    Send(fakes::KeyEventOf(Video, platform::Key::Space));
    EXPECT_EQ(app.player.playState, PlayState::Playing);
}

class VideoCloseButton : public VideoWindow {
  protected:
    // held: the primary button held as the message was made.
    platform::HookResult Deliver(EventCode code, bool held, platform::Point at = {4, 4}) {
        const platform::Message m{fakes::KindOf(code), platform::HeldButtons{held, false}, at};
        return minnow::VideoCloseButtonProc(app, m);
    }
    void PointerOverButton(bool over) {
        const platform::Rect r = t.windows.ControlScreenRect(CloseButton);
        t.windows.cursor =
            over ? platform::Point{r.left, r.top} : platform::Point{r.left - 1, r.top};
    }
    platform::PictureNumber Picture() { return t.windows.PictureOf(CloseButton); }
};

TEST_F(VideoCloseButton, PictureStepShowsHoverOnlyWhenNotHeld) {
    PointerOverButton(false);
    minnow::VideoCloseButtonPictureStep(app);
    EXPECT_EQ(Picture(), SkinImage::CloseNormal);
    PointerOverButton(true);
    minnow::VideoCloseButtonPictureStep(app);
    EXPECT_EQ(Picture(), SkinImage::CloseHover);

    EXPECT_EQ(Deliver(EventCode::LButtonDown, true), platform::HookResult::PassOn);
    EXPECT_TRUE(app.player.videoCloseButtonHeld);
    EXPECT_EQ(Picture(), SkinImage::ClosePressed);
    minnow::VideoCloseButtonPictureStep(app);
    EXPECT_EQ(Picture(), SkinImage::CloseNormal);

    // A move with the primary button held clears the flag.
    EXPECT_EQ(Deliver(EventCode::MouseMove, true), platform::HookResult::PassOn);
    EXPECT_FALSE(app.player.videoCloseButtonHeld);
    minnow::VideoCloseButtonPictureStep(app);
    EXPECT_EQ(Picture(), SkinImage::CloseHover);
}

TEST_F(VideoCloseButton, ReleaseOnTheButtonStopsFreesAndHides) {
    t.media.Load("/media/clip.avi");
    t.media.Play(nullptr);
    app.player.playState = PlayState::Playing;
    VideoWin().visible = true;
    Deliver(EventCode::LButtonDown, true);
    t.media.log.clear();
    EXPECT_EQ(Deliver(EventCode::LButtonUp, false, {8, 8}), platform::HookResult::PassOn);
    EXPECT_FALSE(app.player.videoCloseButtonHeld);
    EXPECT_EQ(t.media.log, (std::vector<std::string>{"Stop", "Free"}));
    EXPECT_FALSE(t.media.loaded);
    EXPECT_EQ(app.player.playState, PlayState::NoMedia);
    EXPECT_FALSE(VideoWin().visible);
    EXPECT_TRUE(t.windows.Win(Transport) != nullptr);
}

TEST_F(VideoCloseButton, ReleaseAfterDraggingOffTheButtonKeepsTheMedium) {
    t.media.Load("/media/clip.avi");
    VideoWin().visible = true;
    Deliver(EventCode::LButtonDown, true);
    for (platform::Point off : {platform::Point{9, 4}, {4, 9}, {-1, 4}, {4, -1}}) {
        EXPECT_EQ(Deliver(EventCode::LButtonUp, false, off), platform::HookResult::PassOn);
    }
    EXPECT_FALSE(app.player.videoCloseButtonHeld);
    EXPECT_TRUE(t.media.loaded);
    EXPECT_TRUE(VideoWin().visible);
}

TEST_F(VideoCloseButton, OtherMessagesWithoutTheButtonHeldLeaveTheFlag) {
    Deliver(EventCode::LButtonDown, true);
    Deliver(EventCode::MouseMove, false);
    EXPECT_TRUE(app.player.videoCloseButtonHeld);
}

}  // namespace
