// OpenMedia step by step, the SeekBar action and the per-pass position refresh.
#include "player/media_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/playback.h"
#include "player/title_fit.h"
#include "unit/player_fixture.h"

namespace {

using namespace playertest;
using Strings = std::vector<std::string>;

class MediaOpenTest : public PlayerTest {
  protected:
    void Open(const std::string& path) {
        t.requesters.openAnswers.push_back(path);
        minnow::OpenMedia(app);
    }
    bool Shown(ControlId c) { return t.windows.Ctl(c)->shown; }
    bool VideoVisible() { return t.windows.IsWindowVisible(Video); }
    bool DisplaysShown() {
        return Shown(ControlId::TitleDisplay) && Shown(ControlId::LengthDisplay) &&
               Shown(ControlId::PositionDisplay);
    }
    bool DisplaysHidden() {
        return !Shown(ControlId::TitleDisplay) && !Shown(ControlId::LengthDisplay) &&
               !Shown(ControlId::PositionDisplay);
    }
    // The display shows exactly this text.
    void ExpectLcd(ControlId display, const std::string& text) {
        const platform::PictureNumber number = minnow::LcdLayoutOf(display).picture;
        ASSERT_EQ(PictureOf(display), PictureNo(number));
        DrawLcdByHand(t.pictures, platform::PictureNumber{900}, display, text);
        EXPECT_EQ(Pixels(t.pictures, number), Pixels(t.pictures, platform::PictureNumber{900}))
            << "shows " << text;
    }
};

TEST_F(MediaOpenTest, AsksForOneFileWithAllFilesPreselected) {
    minnow::OpenMedia(app);
    ASSERT_EQ(t.requesters.openCalls.size(), 1u);
    const auto& call = t.requesters.openCalls[0];
    EXPECT_EQ(call.title, "Open");
    EXPECT_EQ(call.initialFile, "");
    EXPECT_EQ(call.filters, "Movie/Audio files|*.avi;*.mpg;*.asf;*.mp3;*.wav|All Files|*.*");
    EXPECT_EQ(call.preselected, 2);
}

TEST_F(MediaOpenTest, CancelOnlyResetsTheOpenButton) {
    PutInState(t, PlayState::Playing);
    SetPicture(ControlId::OpenButton, 16);
    minnow::OpenMedia(app);
    EXPECT_EQ(PictureOf(ControlId::OpenButton), 14);
    EXPECT_TRUE(t.media.log.empty());
    EXPECT_TRUE(t.media.loaded);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_TRUE(t.requesters.boxes.empty());
    EXPECT_TRUE(t.windows.log.empty());
    EXPECT_TRUE(DisplaysHidden());
}

TEST_F(MediaOpenTest, AFileThatCannotBeLoadedEndsTheProgramAfterTheBox) {
    t.media.loadResult = false;
    int endsBeforeTheBoxClosed = -1;
    t.requesters.onBox = [&] { endsBeforeTheBoxClosed = t.kernel.endCalls; };
    EXPECT_THROW(Open("/home/u/garbage.avi"), fakes::ProgramEnded);
    ASSERT_EQ(t.requesters.boxes.size(), 1u);
    EXPECT_EQ(t.requesters.boxes[0].caption, "Movie can't be opened");
    EXPECT_EQ(t.requesters.boxes[0].text, "Format not supported or file not found");
    EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_EQ(endsBeforeTheBoxClosed, 0);
    EXPECT_EQ(t.kernel.endCalls, 1);
    EXPECT_EQ(PictureOf(ControlId::OpenButton), 14);
}

TEST_F(MediaOpenTest, ARateBelowOneIsRejectedAndLeavesNoMedium) {
    for (int rate : {0, -1}) {
        SCOPED_TRACE(rate);
        PutInState(t, PlayState::Playing);  // an earlier medium plays
        app.media.mediaFileName = "earlier.avi";
        t.media.rateOnLoad = rate;
        t.windows.ShowWindow(Video);
        t.desktop.requested.clear();
        t.requesters.boxes.clear();
        bool freedAndHiddenFirst = false;
        t.requesters.onBox = [&] {
            freedAndHiddenFirst = !t.media.loaded && !VideoVisible() && t.desktop.requested.empty();
        };
        Open("/home/u/odd.avi");
        ASSERT_EQ(t.requesters.boxes.size(), 1u);
        EXPECT_EQ(t.requesters.boxes[0].caption, "Format error");
        EXPECT_EQ(t.requesters.boxes[0].text, "Invalid frequence.");
        EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Error);
        EXPECT_TRUE(freedAndHiddenFirst);
        EXPECT_EQ(t.desktop.requested, std::vector{t.windows.WindowHandle(Transport)});
        EXPECT_EQ(t.media.log, (Strings{"Load /home/u/odd.avi", "Free"}));
        EXPECT_EQ(app.player.playState, PlayState::NoMedia) << "no button acts on a gone medium";
        EXPECT_EQ(app.media.mediaFileName, "earlier.avi");
        EXPECT_TRUE(DisplaysHidden());
        EXPECT_FALSE(t.pictures.Exists(SkinImage::TitleDisplayPicture));
        EXPECT_FALSE(t.pictures.Exists(SkinImage::LengthDisplayPicture));
    }
    // Nothing acts on the medium afterwards.
    t.media.log.clear();
    minnow::PressPlay(app);
    minnow::PositionRefresh(app);
    minnow::CheckEndOfMedia(app);
    EXPECT_TRUE(t.media.log.empty());
}

TEST_F(MediaOpenTest, SuccessDrawsThePanelAndPlays) {
    const std::string path = "/home/u/Films/A very long holiday film from the summer.avi";
    t.media.lengthOnLoad = 90061;
    t.media.rateOnLoad = 25;
    Open(path);

    EXPECT_EQ(app.media.mediaPath, path);
    EXPECT_EQ(app.media.mediaFileName, "A very long holiday film from the summer.avi");
    EXPECT_EQ(app.media.mediaExtension, "avi");
    EXPECT_EQ(app.media.lengthFrames, 90061);
    EXPECT_EQ(app.media.frameRate, 25);
    const auto* bar = t.windows.Ctl(ControlId::SeekBar);
    EXPECT_EQ(bar->seekMin, 1);
    EXPECT_EQ(bar->seekMax, 3602);
    EXPECT_EQ(bar->seekPos, 1) << "the position is PositionRefresh's";

    ExpectLcd(ControlId::TitleDisplay, minnow::FitTitle(t.pictures, app.media.mediaFileName));
    EXPECT_EQ(app.media.lengthText, "[1:00:02]");
    ExpectLcd(ControlId::LengthDisplay, "[1:00:02]");
    EXPECT_TRUE(DisplaysShown());

    EXPECT_EQ(t.media.log, (Strings{"Load " + path, "SetAudio 100", "Play"}));
    EXPECT_EQ(t.media.target, &videoArea);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_TRUE(VideoVisible());
    EXPECT_TRUE(t.requesters.boxes.empty());
}

TEST_F(MediaOpenTest, NamesAndTheAudioOnlyRule) {
    const struct {
        const char* path;
        const char* name;
        const char* extension;
        bool videoShown;
    } table[] = {
        {"/m/clip.mp3", "clip.mp3", "mp3", false},
        {"/m/clip.wav", "clip.wav", "wav", false},
        {"/m/clip.MP3", "clip.MP3", "MP3", true},
        {"/m/clip.Wav", "clip.Wav", "Wav", true},
        {"/m/clip.avi", "clip.avi", "avi", true},
        {"/m/noextension", "noextension", "", true},
        {"/m/a.mp3.avi", "a.mp3.avi", "avi", true},
        {"/m/songs.mp3/movie", "movie", "", true},
        {"C:\\Films\\old.mpg", "old.mpg", "mpg", true},
        {"/m/mixed\\part/c.asf", "c.asf", "asf", true},
        {"/m/\xC3\xA9t\xC3\xA9.wav", "\xC3\xA9t\xC3\xA9.wav", "wav", false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.path);
        Open(c.path);
        EXPECT_EQ(app.media.mediaFileName, c.name);
        EXPECT_EQ(app.media.mediaExtension, c.extension);
        EXPECT_EQ(VideoVisible(), c.videoShown);
        EXPECT_EQ(app.player.playState, PlayState::Playing);
    }
}

TEST_F(MediaOpenTest, OpeningWhileMutedPlaysAtVolumeAndStaysMuted) {
    PutInState(t, PlayState::Playing);
    app.player.volume = 60;
    minnow::ToggleMute(app);
    t.media.log.clear();
    Open("/m/next.avi");
    EXPECT_EQ(t.media.log, (Strings{"Load /m/next.avi", "SetAudio 60", "Play"}));
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
}

TEST_F(MediaOpenTest, ASecondFileReplacesTheFirstAndStartsAtItsBeginning) {
    Open("/m/first.avi");
    t.media.position = 180;
    minnow::PressPlay(app);  // paused
    Open("/m/second.avi");
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_EQ(t.media.position, 0);
    ExpectLcd(ControlId::TitleDisplay, "second.avi");
}

TEST_F(MediaOpenTest, AMediumShorterThanASecondGetsABarMaximumOfZero) {
    t.media.lengthOnLoad = 20;
    Open("/m/blip.wav");
    EXPECT_EQ(t.windows.Ctl(ControlId::SeekBar)->seekMax, 0);
    EXPECT_EQ(app.media.lengthText, "[0:00:00]");
}

TEST_F(MediaOpenTest, AnEndReportedForTheReplacedMediumDoesNotStopTheNewOne) {
    Open("/m/first.avi");
    t.media.endOfStream = true;  // arrives in the same pass as the next open
    Open("/m/second.avi");
    minnow::CheckEndOfMedia(app);
    EXPECT_EQ(app.player.playState, PlayState::Playing);
}

// --- the SeekBar action -------------------------------------------------------------------

TEST_F(MediaOpenTest, SeekBarSeeksToTheChosenSecond) {
    PutInState(t, PlayState::Playing, 2500, 25);
    t.windows.SetSeekBarPosition(ControlId::SeekBar, 7);
    minnow::SeekBarAction(app);
    EXPECT_EQ(t.media.log, Strings{"Seek 175"});
    EXPECT_EQ(app.player.playState, PlayState::Playing);

    PutInState(t, PlayState::NoMedia);
    minnow::SeekBarAction(app);
    EXPECT_TRUE(t.media.log.empty());
}

// --- PositionRefresh ----------------------------------------------------------------------

TEST_F(MediaOpenTest, RefreshNeedsAMediumARunningStatusAndARate) {
    const struct {
        const char* name;
        PlayState state;
        int rate;
    } table[] = {
        {"no medium", PlayState::NoMedia, 25},
        {"paused", PlayState::Paused, 25},
        {"no rate", PlayState::Playing, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        PutInState(t, c.state);
        app.media.frameRate = c.rate;
        t.media.position = 100;
        t.windows.SetSeekBarPosition(ControlId::SeekBar, 1);
        app.player.seekRefreshCounter = 5;
        PointerOnSeekBar(true);
        minnow::PositionRefresh(app);
        EXPECT_EQ(SeekPos(), 1);
        EXPECT_EQ(app.player.seekRefreshCounter, 5);
        EXPECT_FALSE(t.pictures.Exists(SkinImage::PositionDisplayPicture));
    }
}

TEST_F(MediaOpenTest, RefreshMovesTheBarAndShowsThePosition) {
    PutInState(t, PlayState::Playing);
    t.media.position = 130;
    app.player.seekRefreshCounter = 7;
    PointerOnSeekBar(false);
    minnow::PositionRefresh(app);
    EXPECT_EQ(SeekPos(), 5);
    EXPECT_EQ(app.player.seekRefreshCounter, 0);
    ExpectLcd(ControlId::PositionDisplay, "0:00:05");
}

TEST_F(MediaOpenTest, WithThePointerOnTheBarItMovesOncePer202Passes) {
    PutInState(t, PlayState::Playing, 25000, 25);
    PointerOnSeekBar(true);
    t.windows.SetSeekBarPosition(ControlId::SeekBar, 0);
    for (int pass = 1; pass <= 404; ++pass) {
        t.media.position = 25 * pass;
        t.pictures.Free(SkinImage::PositionDisplayPicture);
        minnow::PositionRefresh(app);
        ASSERT_TRUE(t.pictures.Exists(SkinImage::PositionDisplayPicture))
            << "the display is redrawn on pass " << pass;
        if (pass == 202 || pass == 404) {
            ASSERT_EQ(SeekPos(), pass) << "pass " << pass;
        } else {
            ASSERT_EQ(SeekPos(), pass < 202 ? 0 : 202) << "pass " << pass;
        }
    }
    // Off the bar it follows on every pass again.
    PointerOnSeekBar(false);
    t.media.position = 25 * 500;
    minnow::PositionRefresh(app);
    EXPECT_EQ(SeekPos(), 500);
}

TEST_F(MediaOpenTest, StoppedShowsZeroAndTheBarAtItsLowest) {
    PutInState(t, PlayState::Playing);
    t.media.position = 200;
    minnow::StopPlayback(app);
    minnow::PositionRefresh(app);
    EXPECT_EQ(SeekPos(), 0);
    ExpectLcd(ControlId::PositionDisplay, "0:00:00");
}

}  // namespace
