// Files dropped on the windows open as if picked in the dialog; the names assistive
// technology reads follow the player's state.
#include "player/desktop_citizen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "player/media_open.h"
#include "player/playback.h"
#include "unit/player_fixture.h"

namespace {

using namespace playertest;
using Role = platform::AccessibleRole;

// One player, opened either through the dialog or by a drop.
struct Opened {
    std::unique_ptr<fakes::TestApp> t = std::make_unique<fakes::TestApp>();
    NullVideoOutput videoArea;
    bool ended = false;

    Opened(bool byDrop, const std::string& path, bool loads, int rate) {
        BuildWindows(*t);
        t->windows.videoOutputs[ControlId::VideoArea] = &videoArea;
        t->windows.log.clear();
        t->media.loadResult = loads;
        t->media.rateOnLoad = rate;
        try {
            if (byDrop) {
                t->windows.drops.push_back(path);
                minnow::OpenDroppedFile(t->app);
            } else {
                t->requesters.openAnswers.push_back(path);
                minnow::OpenMedia(t->app);
            }
        } catch (const fakes::ProgramEnded&) {
            ended = true;
        }
    }
};

TEST(FileDrop, OpensExactlyAsTheDialogDoesWithoutShowingIt) {
    struct Case {
        const char* what;
        const char* path;
        bool loads;
        int rate;
    };
    const Case cases[] = {
        {"a video", "/media/films/my clip.avi", true, 25},
        {"a sound", "/media/tone.mp3", true, 25},
        {"a file that cannot be loaded", "/tmp/garbage.avi", false, 25},
        {"a rate below one", "/tmp/still.avi", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened dialog(false, c.path, c.loads, c.rate);
        Opened dropped(true, c.path, c.loads, c.rate);
        EXPECT_TRUE(dropped.t->requesters.openCalls.empty());
        EXPECT_EQ(dropped.ended, dialog.ended);
        EXPECT_EQ(dropped.t->media.log, dialog.t->media.log);
        ASSERT_EQ(dropped.t->requesters.boxes.size(), dialog.t->requesters.boxes.size());
        for (std::size_t i = 0; i < dialog.t->requesters.boxes.size(); ++i) {
            EXPECT_EQ(dropped.t->requesters.boxes[i].caption,
                      dialog.t->requesters.boxes[i].caption);
            EXPECT_EQ(dropped.t->requesters.boxes[i].text, dialog.t->requesters.boxes[i].text);
        }
        EXPECT_EQ(dropped.t->app.player.playState, dialog.t->app.player.playState);
        EXPECT_EQ(dropped.t->app.media.mediaFileName, dialog.t->app.media.mediaFileName);
        EXPECT_EQ(dropped.t->app.media.lengthText, dialog.t->app.media.lengthText);
        EXPECT_EQ(dropped.t->windows.IsWindowVisible(Video),
                  dialog.t->windows.IsWindowVisible(Video));
        for (ControlId d :
             {ControlId::TitleDisplay, ControlId::LengthDisplay, ControlId::PositionDisplay}) {
            EXPECT_EQ(dropped.t->windows.Ctl(d)->shown, dialog.t->windows.Ctl(d)->shown);
        }
    }
}

TEST(FileDrop, NothingDroppedDoesNothing) {
    fakes::TestApp t;
    BuildWindows(t);
    t.windows.log.clear();
    minnow::OpenDroppedFile(t.app);
    EXPECT_TRUE(t.media.log.empty());
    EXPECT_TRUE(t.windows.log.empty());
    EXPECT_TRUE(t.requesters.openCalls.empty());
}

class ControlDescriptionTest : public PlayerTest {
  protected:
    const fakes::FakeWindowLayer::Description& Of(ControlId c) {
        return t.windows.descriptions.at(c);
    }
};

TEST_F(ControlDescriptionTest, EveryButtonHasItsName) {
    minnow::DescribeControls(app);
    const std::pair<ControlId, const char*> names[] = {
        {ControlId::PlayButton, "Play"},
        {ControlId::OpenButton, "Open"},
        {ControlId::StopButton, "Stop"},
        {ControlId::AboutButton, "About"},
        {ControlId::VolumeUpButton, "Volume up"},
        {ControlId::MuteButton, "Mute"},
        {ControlId::VolumeDownButton, "Volume down"},
        {ControlId::MinimizeButton, "Minimize"},
        {ControlId::DownArrowButton, "Minimize (down arrow)"},
        {ControlId::CloseButton, "Close"},
        {ControlId::VideoCloseButton, "Close video"},
    };
    std::set<std::string> seen;
    for (const auto& [button, name] : names) {
        EXPECT_EQ(Of(button).role, Role::Button) << name;
        EXPECT_EQ(Of(button).name, name);
        EXPECT_TRUE(seen.insert(Of(button).name).second) << "named twice: " << name;
    }
    EXPECT_EQ(Of(ControlId::SeekBar).role, Role::Slider);
}

TEST_F(ControlDescriptionTest, ThePlayButtonAndTheTextsFollowThePlayer) {
    minnow::DescribeControls(app);
    EXPECT_EQ(Of(ControlId::PositionDisplay).name, "0:00:00");
    EXPECT_EQ(Of(ControlId::VolumeMeter).name, "100");

    t.requesters.openAnswers.push_back("/media/films/my clip.avi");
    minnow::OpenMedia(app);
    t.media.position = 75;  // 3 s in
    minnow::PositionRefresh(app);
    minnow::RefreshControlDescriptions(app);
    EXPECT_EQ(Of(ControlId::PlayButton).name, "Pause");  // what a press does now
    EXPECT_EQ(Of(ControlId::TitleDisplay).name, "my clip.avi");
    EXPECT_EQ(Of(ControlId::TitleDisplay).role, Role::Text);
    EXPECT_EQ(Of(ControlId::LengthDisplay).name, "0:00:10");
    EXPECT_EQ(Of(ControlId::PositionDisplay).name, "0:00:03");

    app.player.playState = PlayState::Paused;
    app.player.muteState = MuteState::Muted;
    minnow::RefreshControlDescriptions(app);
    EXPECT_EQ(Of(ControlId::PlayButton).name, "Play");
    EXPECT_EQ(Of(ControlId::VolumeMeter).name, "Muted");
}

TEST_F(ControlDescriptionTest, TheVideoWindowAndItsPictureGoByTheTitle) {
    t.requesters.openAnswers.push_back("/media/films/my clip.avi");
    minnow::OpenMedia(app);
    minnow::RefreshControlDescriptions(app);
    EXPECT_EQ(t.windows.windowNames.at(Video), "my clip.avi");
    EXPECT_EQ(Of(ControlId::VideoArea).role, Role::Picture);
    EXPECT_EQ(Of(ControlId::VideoArea).name, "my clip.avi");
}

// A key pressed through assistive technology does what a click on it does.
TEST_F(ControlDescriptionTest, AnAccessiblePressRunsTheKeysClick) {
    struct Case {
        const char* what;
        PlayState before;
        ControlId control;
        PlayState after;
        std::function<bool(fakes::TestApp&)> done;
    };
    const auto same = [](fakes::TestApp&) { return true; };
    const Case cases[] = {
        {"Play plays", PlayState::Stopped, ControlId::PlayButton, PlayState::Playing, same},
        {"Play pauses", PlayState::Playing, ControlId::PlayButton, PlayState::Paused, same},
        {"Stop stops", PlayState::Playing, ControlId::StopButton, PlayState::Stopped,
         [](fakes::TestApp& t) {
             return t.windows.PictureOf(ControlId::StopButton) ==
                    fakes::PictureNo(SkinImage::StopNormal);
         }},
        {"Mute mutes", PlayState::Playing, ControlId::MuteButton, PlayState::Playing,
         [](fakes::TestApp& t) { return t.app.player.muteState == MuteState::Muted; }},
        {"Volume down", PlayState::Playing, ControlId::VolumeDownButton, PlayState::Playing,
         [](fakes::TestApp& t) { return t.app.player.volume == 96; }},
        {"Close quits", PlayState::Playing, ControlId::CloseButton, PlayState::Playing,
         [](fakes::TestApp& t) { return t.app.player.quitRequested; }},
        {"Close video frees the medium", PlayState::Playing, ControlId::VideoCloseButton,
         PlayState::NoMedia,
         [](fakes::TestApp& t) { return !t.media.loaded && !t.windows.IsWindowVisible(Video); }},
        {"no key: nothing", PlayState::Playing, ControlId::VolumeMeter, PlayState::Playing,
         [](fakes::TestApp& t) { return t.app.player.volume == 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutInState(t, c.before);
        app.player.muteState = MuteState::Audible;
        app.player.volume = 100;
        app.player.quitRequested = false;
        t.windows.ShowWindow(Video);
        t.windows.accessiblePresses.push_back(c.control);
        minnow::PressAccessibleKeys(app);
        EXPECT_EQ(app.player.playState, c.after);
        EXPECT_TRUE(c.done(t));
        EXPECT_TRUE(t.windows.accessiblePresses.empty());
    }
}

}  // namespace
