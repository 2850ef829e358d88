// One pass of the main loop: the ways out, the seek bar, the TransportWindow's own input.
#include <gtest/gtest.h>

#include <memory>

#include "core/app.h"
#include "fakes.h"
#include "player/eventloop.h"

namespace {

using fakes::FakeWindowLayer;
using minnow::ControlId;
using minnow::EventCode;
using minnow::WindowId;

// The two windows and the controls the loop's steps look at; a fresh one for each case.
struct LoopWorld {
    fakes::TestApp t;
    LoopWorld() {
        t.windows.OpenWindow(0, 486, 469, 308, 86, "Minnow Player",
                             platform::WindowStyle::Transport);
        t.windows.OpenWindow(21, 200, 200, 300, 300, "", platform::WindowStyle::Tool);
        t.windows.CreateSeekBar(0, ControlId::SeekBar, 0, 71, 308, 15, {});
        t.windows.CreateImageControl(0, ControlId::VolumeMeter, 23, 16, 11, 51,
                                     platform::NoPicture);
        t.windows.CreateImageControl(21, ControlId::VideoCloseButton, 287, 4, 9, 9,
                                     platform::NoPicture);
        t.app.identity.siteUrl = "https://minnow-player.example/";
    }
    void Queue(EventCode code, WindowId window, int item = 0) {
        t.windows.queue.push_back(fakes::EventOf(code, window, item));
    }
    void Queue(const platform::Event& event) { t.windows.queue.push_back(event); }
    void PointerAt(int x, int y) { t.windows.pointerInClient[0] = {x, y}; }
    void LoadMedium() {
        t.media.Load("/clip.avi");
        t.media.Play(nullptr);
        t.media.position = 100;
        t.app.media.frameRate = 25;
        t.app.player.playState = minnow::PlayState::Playing;
    }
};

struct LoopTest : testing::Test, LoopWorld {};

TEST_F(LoopTest, IdlePassSleepsAndRefreshes) {
    EXPECT_TRUE(minnow::RunPass(t.app));
    EXPECT_EQ(t.kernel.sleeps, std::vector<int>{10});
    EXPECT_EQ(t.windows.repaints, 1);  // the video area, every pass
}

// After a pass with nothing to do the next one waits for work; anything that a later pass
// must follow up (an event, a pointer between two windows, a held button, a playing medium)
// keeps the 10 ms passes.
TEST(LoopWait, NextPassWaitsOnlyAfterAPassWithNothingToDo) {
    using platform::MouseButton;
    struct Case {
        const char* what;
        std::function<void(LoopWorld&)> before;
        bool waits;
    };
    const std::vector<Case> cases = {
        {"no medium, no event", [](LoopWorld&) {}, true},
        {"paused medium",
         [](LoopWorld& w) {
             w.LoadMedium();
             w.t.app.player.playState = minnow::PlayState::Paused;
         },
         true},
        {"stopped medium",
         [](LoopWorld& w) {
             w.LoadMedium();
             w.t.app.player.playState = minnow::PlayState::Stopped;
         },
         true},
        {"an event this pass",
         [](LoopWorld& w) { w.Queue(EventCode::MouseMove, WindowId::TransportWindow); }, false},
        {"playing medium", [](LoopWorld& w) { w.LoadMedium(); }, false},
        {"paused, a seek on its way",
         [](LoopWorld& w) {
             w.LoadMedium();
             w.t.app.player.playState = minnow::PlayState::Paused;
             w.t.media.settling = true;
         },
         false},
        {"pointer on to another window: its enter is told next pass",
         [](LoopWorld& w) {
             w.t.windows.underPointer = FakeWindowLayer::HandleOfControl(ControlId::StopButton);
         },
         false},
        {"primary button held on the transport window",
         [](LoopWorld& w) {
             w.t.windows.active = w.t.windows.WindowHandle(WindowId::TransportWindow);
             w.t.windows.buttonDown[static_cast<int>(MouseButton::Left)] = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On the heap: the world is large for a 32-bit program's stack.
        auto world = std::make_unique<LoopWorld>();
        LoopWorld& w = *world;
        c.before(w);
        minnow::RunPass(w.t.app);
        w.t.kernel.sleeps.clear();
        minnow::RunPass(w.t.app);
        EXPECT_EQ(w.t.windows.waits, c.waits ? 1 : 0);
        EXPECT_EQ(w.t.kernel.sleeps, c.waits ? std::vector<int>{} : std::vector<int>{10});
    }
}

// A full-screen pass paints a frame scaled to the screen: its time must not lengthen the
// period, or frames due every 16.7 ms are lost.
TEST_F(LoopTest, FullScreenPassesKeepTheirPeriodWindowedOnesSleep) {
    LoadMedium();
    minnow::RunPass(t.app);
    t.app.player.screenMode = minnow::ScreenMode::FullScreen;
    minnow::RunPass(t.app);
    EXPECT_EQ(t.kernel.sleeps, std::vector<int>{10});
    EXPECT_EQ(t.kernel.periods, std::vector<int>{10});
}

TEST_F(LoopTest, WaitingLoopRunsTenMillisecondPassesAgainOnAnEvent) {
    minnow::RunPass(t.app);
    minnow::RunPass(t.app);
    ASSERT_EQ(t.windows.waits, 1);
    Queue(EventCode::MouseMove, WindowId::TransportWindow);
    minnow::RunPass(t.app);  // woken by the event: it runs this pass
    t.kernel.sleeps.clear();
    minnow::RunPass(t.app);
    EXPECT_EQ(t.kernel.sleeps, std::vector<int>{10});
    EXPECT_EQ(t.windows.waits, 2);
    minnow::RunPass(t.app);  // that pass found nothing: waiting again
    EXPECT_EQ(t.windows.waits, 3);
}

TEST_F(LoopTest, CloseEventOfEitherWindowEndsAtOnce) {
    for (WindowId window : {WindowId::TransportWindow, WindowId::VideoWindow}) {
        Queue(EventCode::CloseEvent, window);
        EXPECT_THROW(minnow::RunPass(t.app), fakes::ProgramEnded);
    }
    // The orderly path alone closes the window first.
    EXPECT_NE(t.windows.Win(0), nullptr);
}

TEST_F(LoopTest, EveryWayOutShowsThePanelThatFullScreenHid) {
    t.desktop.panel = platform::Rect{0, 994, 1280, 1024};
    Queue(EventCode::MenuEvent, WindowId::VideoWindow, minnow::FullScreenShortcut.value);
    t.desktop.foreground = t.windows.WindowHandle(WindowId::VideoWindow);
    minnow::RunPass(t.app);
    ASSERT_TRUE(t.desktop.panelHidden);
    Queue(EventCode::CloseEvent, WindowId::VideoWindow);
    EXPECT_THROW(minnow::RunPass(t.app), fakes::ProgramEnded);
    EXPECT_FALSE(t.desktop.panelHidden);
}

TEST_F(LoopTest, QuitRequestEndsAfterTheWholePass) {
    LoadMedium();
    t.app.player.quitRequested = true;
    EXPECT_FALSE(minnow::RunPass(t.app));
    // PositionRefresh still ran: the bar follows the position.
    EXPECT_EQ(t.windows.SeekBarPosition(ControlId::SeekBar), 100 / 25);
}

TEST_F(LoopTest, SeekBarEventSeeksInsteadOfRefreshing) {
    LoadMedium();
    t.windows.SetSeekBarPosition(ControlId::SeekBar, 7);
    Queue(EventCode::ControlEvent, WindowId::TransportWindow, static_cast<int>(ControlId::SeekBar));
    minnow::RunPass(t.app);
    ASSERT_FALSE(t.media.log.empty());
    EXPECT_EQ(t.media.log.back(), "Seek 175");
    EXPECT_EQ(t.windows.SeekBarPosition(ControlId::SeekBar), 7);
}

struct HotSpot {
    EventCode code;
    int x, y;
    bool opens;
};

TEST_F(LoopTest, HotSpotsOpenTheSiteOnTheirEdgesOnly) {
    const HotSpot cases[] = {
        {EventCode::LButtonDblClk, 44, 2, true},   {EventCode::LButtonDblClk, 231, 15, true},
        {EventCode::LButtonDblClk, 43, 2, false},  {EventCode::LButtonDblClk, 232, 15, false},
        {EventCode::LButtonDblClk, 100, 1, false}, {EventCode::LButtonDown, 100, 5, false},
        {EventCode::LButtonDown, 181, 17, true},   {EventCode::LButtonDown, 237, 67, true},
        {EventCode::LButtonDown, 238, 67, false},  {EventCode::LButtonDown, 181, 68, false},
    };
    for (const auto& c : cases) {
        t.desktop.urls.clear();
        PointerAt(c.x, c.y);
        Queue(c.code, WindowId::TransportWindow);
        minnow::RunPass(t.app);
        EXPECT_EQ(t.desktop.urls.size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
        if (c.opens && !t.desktop.urls.empty()) {
            EXPECT_EQ(t.desktop.urls[0], "https://minnow-player.example/");
        }
    }
}

TEST_F(LoopTest, HandCursorOverTheMascotOnly) {
    PointerAt(200, 40);
    Queue(EventCode::MouseMove, WindowId::TransportWindow);
    minnow::RunPass(t.app);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Hand);
    PointerAt(238, 40);
    Queue(EventCode::MouseMove, WindowId::TransportWindow);
    minnow::RunPass(t.app);
    EXPECT_EQ(t.windows.cursorShape, platform::CursorShape::Arrow);
}

TEST_F(LoopTest, WheelChangesVolumeUnlessTheSeekBarHasTheFocus) {
    LoadMedium();
    const auto oneNotchDown =
        fakes::WheelEventOf(WindowId::TransportWindow, -1);  // towards the user
    Queue(oneNotchDown);
    minnow::RunPass(t.app);
    EXPECT_EQ(t.app.player.volume, 96);
    t.windows.focused = ControlId::SeekBar;
    Queue(oneNotchDown);
    minnow::RunPass(t.app);
    EXPECT_EQ(t.app.player.volume, 96);
}

TEST_F(LoopTest, SpacePausesAndResumes) {
    LoadMedium();
    Queue(fakes::KeyEventOf(WindowId::TransportWindow, platform::Key::Space));
    minnow::RunPass(t.app);
    EXPECT_EQ(t.app.player.playState, minnow::PlayState::Paused);
    Queue(fakes::KeyEventOf(WindowId::TransportWindow, platform::Key::Space));
    minnow::RunPass(t.app);
    EXPECT_EQ(t.app.player.playState, minnow::PlayState::Playing);
}

TEST_F(LoopTest, AltEnterTogglesFullScreen) {
    Queue(EventCode::MenuEvent, WindowId::TransportWindow, minnow::FullScreenShortcut.value);
    minnow::RunPass(t.app);
    EXPECT_EQ(t.app.player.screenMode, minnow::ScreenMode::FullScreen);
}

}  // namespace
