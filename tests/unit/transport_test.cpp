// The ten transport buttons: their pictures by report and state, and their actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/playback.h"
#include "player/transport.h"
#include "unit/player_fixture.h"

namespace {

using namespace playertest;
using minnow::MouseReport;
using Strings = std::vector<std::string>;

constexpr auto Press = MouseReport::MousePress;
constexpr auto Click = MouseReport::MouseClick;
constexpr auto Enter = MouseReport::MouseEnter;
constexpr auto Leave = MouseReport::MouseLeave;
constexpr int Keep = platform::NoPicture.value;  // the report leaves the picture as it was

class TransportTest : public PlayerTest {
  protected:
    void React(MouseReport code, ControlId button) { minnow::ReactToMouse(app, code, button); }
};

struct LookCase {
    ControlId button;
    MouseReport code;
    PlayState state;
    MuteState mute;
    int picture;
};

TEST_F(TransportTest, PicturesByReportAndState) {
    using C = ControlId;
    using P = PlayState;
    constexpr auto A = MuteState::Audible;
    constexpr auto M = MuteState::Muted;
    const LookCase table[] = {
        // PlayButton
        {C::PlayButton, Leave, P::Playing, A, 10},
        {C::PlayButton, Leave, P::Paused, A, 8},
        {C::PlayButton, Leave, P::Stopped, A, 7},
        {C::PlayButton, Leave, P::NoMedia, A, 7},
        {C::PlayButton, Enter, P::Playing, A, 9},
        {C::PlayButton, Enter, P::Paused, A, 6},
        {C::PlayButton, Enter, P::Stopped, A, 6},
        {C::PlayButton, Enter, P::NoMedia, A, 6},
        {C::PlayButton, Press, P::Playing, A, 8},
        {C::PlayButton, Press, P::Paused, A, 10},
        {C::PlayButton, Press, P::Stopped, A, 10},
        {C::PlayButton, Press, P::NoMedia, A, Keep},
        {C::PlayButton, Click, P::Playing, A, Keep},
        // StopButton
        {C::StopButton, Leave, P::Playing, A, 11},
        {C::StopButton, Enter, P::Stopped, A, 12},
        {C::StopButton, Press, P::Playing, A, 13},
        {C::StopButton, Press, P::Paused, A, 13},
        {C::StopButton, Press, P::Stopped, A, Keep},
        {C::StopButton, Press, P::NoMedia, A, Keep},
        {C::StopButton, Click, P::Playing, A, 11},
        {C::StopButton, Click, P::Stopped, A, Keep},
        // MuteButton
        {C::MuteButton, Leave, P::Playing, A, 29},
        {C::MuteButton, Leave, P::Playing, M, 31},
        {C::MuteButton, Enter, P::Playing, A, 30},
        {C::MuteButton, Enter, P::Playing, M, 30},
        {C::MuteButton, Press, P::Playing, A, 31},
        {C::MuteButton, Press, P::Playing, M, 29},
        {C::MuteButton, Press, P::NoMedia, A, Keep},
        {C::MuteButton, Click, P::Playing, A, Keep},
        // Volume buttons: the click's picture needs a medium.
        {C::VolumeUpButton, Leave, P::NoMedia, A, 26},
        {C::VolumeUpButton, Enter, P::NoMedia, A, 28},
        {C::VolumeUpButton, Press, P::NoMedia, A, 27},
        {C::VolumeUpButton, Click, P::Playing, A, 26},
        {C::VolumeUpButton, Click, P::NoMedia, A, Keep},
        {C::VolumeDownButton, Leave, P::NoMedia, A, 32},
        {C::VolumeDownButton, Enter, P::NoMedia, A, 34},
        {C::VolumeDownButton, Press, P::NoMedia, A, 33},
        {C::VolumeDownButton, Click, P::Paused, A, 32},
        {C::VolumeDownButton, Click, P::NoMedia, A, Keep},
        // Buttons whose look never depends on the state.
        {C::OpenButton, Leave, P::NoMedia, A, 14},
        {C::OpenButton, Enter, P::NoMedia, A, 15},
        {C::OpenButton, Press, P::NoMedia, A, 16},
        {C::OpenButton, Click, P::Playing, A, 14},  // the dialog is cancelled
        {C::AboutButton, Leave, P::NoMedia, A, 17},
        {C::AboutButton, Enter, P::NoMedia, A, 18},
        {C::AboutButton, Press, P::NoMedia, A, 19},
        {C::AboutButton, Click, P::NoMedia, A, 17},
        {C::MinimizeButton, Leave, P::NoMedia, A, 52},
        {C::MinimizeButton, Enter, P::NoMedia, A, 54},
        {C::MinimizeButton, Press, P::NoMedia, A, 53},
        {C::MinimizeButton, Click, P::NoMedia, A, 52},
        {C::DownArrowButton, Leave, P::NoMedia, A, 49},
        {C::DownArrowButton, Enter, P::NoMedia, A, 51},
        {C::DownArrowButton, Press, P::NoMedia, A, 50},
        {C::DownArrowButton, Click, P::NoMedia, A, 49},
        {C::CloseButton, Leave, P::NoMedia, A, 55},
        {C::CloseButton, Enter, P::NoMedia, A, 57},
        {C::CloseButton, Press, P::NoMedia, A, 56},
        {C::CloseButton, Click, P::NoMedia, A, 55},
    };
    for (const LookCase& c : table) {
        SCOPED_TRACE("button " + std::to_string(static_cast<int>(c.button)) + " report " +
                     std::to_string(static_cast<int>(c.code)) + " state " +
                     std::to_string(static_cast<int>(c.state)) + " mute " +
                     std::to_string(static_cast<int>(c.mute)));
        PutInState(t, c.state);
        app.player.muteState = c.mute;
        SetPicture(c.button, Keep);
        React(c.code, c.button);
        EXPECT_EQ(PictureOf(c.button), c.picture);
    }
}

TEST_F(TransportTest, OtherControlsHaveNoReaction) {
    PutInState(t, PlayState::Playing);
    for (ControlId c : {ControlId::TitleDisplay, ControlId::VolumeMeter, ControlId::SeekBar}) {
        for (MouseReport r : {Press, Click, Enter, Leave}) React(r, c);
        EXPECT_EQ(PictureOf(c), PictureNo(platform::NoPicture));
    }
    EXPECT_TRUE(t.media.log.empty());
    EXPECT_EQ(app.player.playState, PlayState::Playing);
}

TEST_F(TransportTest, PlayAndMuteActOnThePress) {
    PutInState(t, PlayState::Playing);
    React(Press, ControlId::PlayButton);
    EXPECT_EQ(app.player.playState, PlayState::Paused);
    React(Click, ControlId::PlayButton);
    React(Press, ControlId::MuteButton);
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
    React(Click, ControlId::MuteButton);
    EXPECT_EQ(t.media.log, (Strings{"Pause", "SetAudio 0"}));
    EXPECT_EQ(app.player.playState, PlayState::Paused);
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
}

TEST_F(TransportTest, ActionsThatNeedAMediumDoNothingWithout) {
    PutInState(t, PlayState::NoMedia);
    for (ControlId b : {ControlId::PlayButton, ControlId::MuteButton, ControlId::StopButton,
                        ControlId::VolumeUpButton, ControlId::VolumeDownButton}) {
        React(Press, b);
        React(Click, b);
    }
    EXPECT_TRUE(t.media.log.empty());
    EXPECT_EQ(app.player.playState, PlayState::NoMedia);
    EXPECT_EQ(app.player.volume, 100);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    // The volume buttons keep their pressed look until the pointer leaves them.
    EXPECT_EQ(PictureOf(ControlId::VolumeUpButton), 27);
    EXPECT_EQ(PictureOf(ControlId::VolumeDownButton), 33);
}

TEST_F(TransportTest, StopClickStopsAndResetsBothPictures) {
    PutInState(t, PlayState::Paused);
    SetPicture(ControlId::PlayButton, 8);
    React(Press, ControlId::StopButton);
    React(Click, ControlId::StopButton);
    EXPECT_EQ(app.player.playState, PlayState::Stopped);
    EXPECT_EQ(t.media.log, (Strings{"Seek 1", "Stop"}));
    EXPECT_EQ(PictureOf(ControlId::PlayButton), 7);
    EXPECT_EQ(PictureOf(ControlId::StopButton), 11);
}

TEST_F(TransportTest, StopWhileStoppedShowsNoPressAndDoesNothing) {
    PutInState(t, PlayState::Stopped);
    SetPicture(ControlId::StopButton, 12);
    React(Press, ControlId::StopButton);
    EXPECT_EQ(PictureOf(ControlId::StopButton), 12);
    React(Click, ControlId::StopButton);
    EXPECT_EQ(PictureOf(ControlId::StopButton), 12);
    EXPECT_TRUE(t.media.log.empty());
}

TEST_F(TransportTest, AboutBoxOpensOnTheClick) {
    app.identity.productName = "Minnow Player";
    app.identity.fileVersion = "1.00.01";
    app.identity.companyName = "Minnow Works";
    React(Press, ControlId::AboutButton);
    EXPECT_TRUE(t.requesters.boxes.empty());
    int pictureWhileOpen = 0;
    t.requesters.onBox = [&] { pictureWhileOpen = PictureOf(ControlId::AboutButton); };
    React(Click, ControlId::AboutButton);
    ASSERT_EQ(t.requesters.boxes.size(), 1u);
    EXPECT_EQ(t.requesters.boxes[0].caption, "About Minnow Player");
    EXPECT_EQ(t.requesters.boxes[0].text, "Minnow Player v1.00.01 by Minnow Works");
    EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_EQ(pictureWhileOpen, 19);
    EXPECT_EQ(PictureOf(ControlId::AboutButton), 17);
}

TEST_F(TransportTest, MinimizeAndDownArrowBothMinimizeTheTransportWindow) {
    for (ControlId b : {ControlId::MinimizeButton, ControlId::DownArrowButton}) {
        t.windows.Win(Transport)->minimized = false;
        t.windows.log.clear();
        React(Click, b);
        EXPECT_EQ(t.windows.log, Strings{"MinimizeWindow 0"});
        EXPECT_TRUE(t.windows.Win(Transport)->minimized);
    }
}

TEST_F(TransportTest, CloseClickRequestsTheQuit) {
    React(Press, ControlId::CloseButton);
    EXPECT_FALSE(app.player.quitRequested);
    React(Click, ControlId::CloseButton);
    EXPECT_TRUE(app.player.quitRequested);
}

TEST_F(TransportTest, VolumeDownLadderFrom100) {
    PutInState(t, PlayState::Playing);
    const int meter[] = {47, 47, 47, 46, 46, 46, 45, 45, 45, 44, 44, 43, 43,
                         42, 42, 41, 41, 40, 40, 40, 39, 38, 37, 36, 35};
    int expected = 100;
    for (int m : meter) {
        expected -= 4;
        React(Click, ControlId::VolumeDownButton);
        EXPECT_EQ(app.player.volume, expected);
        EXPECT_EQ(t.media.volume, expected);
        EXPECT_EQ(PictureOf(ControlId::VolumeMeter), m) << "volume " << expected;
    }
    React(Click, ControlId::VolumeDownButton);
    EXPECT_EQ(app.player.volume, 0);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 35);
    for (int i = 0; i < 26; ++i) React(Click, ControlId::VolumeUpButton);
    EXPECT_EQ(app.player.volume, 100);
    EXPECT_EQ(t.media.log.back(), "SetAudio 100") << "still told at the top";
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 48);
}

TEST_F(TransportTest, VolumeUpWhileMutedIsAudibleButTheMuteButtonStaysMutedLooking) {
    PutInState(t, PlayState::Playing);
    app.player.volume = 80;
    React(Press, ControlId::MuteButton);
    EXPECT_EQ(PictureOf(ControlId::MuteButton), 31);
    React(Click, ControlId::VolumeUpButton);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    EXPECT_EQ(t.media.volume, 84);
    EXPECT_EQ(PictureOf(ControlId::MuteButton), 31);
    React(Enter, ControlId::MuteButton);
    React(Leave, ControlId::MuteButton);
    EXPECT_EQ(PictureOf(ControlId::MuteButton), 29);
}

TEST_F(TransportTest, SpacePauseLeavesThePlayPictureUntilThePointerComes) {
    PutInState(t, PlayState::Playing);
    SetPicture(ControlId::PlayButton, 10);
    minnow::TogglePause(app);
    EXPECT_EQ(PictureOf(ControlId::PlayButton), 10);
    React(Enter, ControlId::PlayButton);
    EXPECT_EQ(PictureOf(ControlId::PlayButton), 6);
    React(Leave, ControlId::PlayButton);
    EXPECT_EQ(PictureOf(ControlId::PlayButton), 8);
}

TEST_F(TransportTest, TransportButtonOfFindsOnlyTheTenButtons) {
    using C = ControlId;
    for (C b : {C::PlayButton, C::OpenButton, C::StopButton, C::AboutButton, C::VolumeUpButton,
                C::MuteButton, C::VolumeDownButton, C::MinimizeButton, C::DownArrowButton,
                C::CloseButton}) {
        EXPECT_EQ(minnow::TransportButtonOf(app, t.windows.ControlHandle(b)), b);
    }
    for (C other : {C::TitleDisplay, C::VolumeMeter, C::SeekBar, C::VideoArea}) {
        EXPECT_EQ(minnow::TransportButtonOf(app, t.windows.ControlHandle(other)), std::nullopt);
    }
    EXPECT_EQ(minnow::TransportButtonOf(app, t.windows.WindowHandle(Transport)), std::nullopt);
    EXPECT_EQ(minnow::TransportButtonOf(app, 0), std::nullopt);
    EXPECT_EQ(minnow::TransportButtonOf(app, 77777), std::nullopt);
}

}  // namespace
