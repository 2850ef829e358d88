// The desktop session's step of the loop: the remote's requests act through the transport's
// own routines, the published state maps the player's numbers, and the screen saver is held
// only while a film plays. Against a fake remote and fake inhibitors.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/end_program.h"
#include "player/eventloop.h"
#include "player/media_open.h"
#include "player/playback.h"
#include "session/remote_mapping.h"
#include "session/session_link.h"
#include "unit/player_fixture.h"
#include "video/fullscreen.h"

namespace {

using namespace playertest;
using minnow::ScreenMode;
using platform::RemoteCommand;
using platform::RemoteRequest;
using platform::RemoteStatus;
using Strings = std::vector<std::string>;

class FakeRemote : public platform::MediaRemote {
  public:
    std::deque<RemoteRequest> requests;
    std::vector<platform::RemoteState> published;
    std::vector<std::int64_t> seeks;

    std::optional<RemoteRequest> TakeRequest() override {
        if (requests.empty()) return std::nullopt;
        RemoteRequest r = requests.front();
        requests.pop_front();
        return r;
    }
    void Publish(const platform::RemoteState& s) override { published.push_back(s); }
    void AnnounceSeek(std::int64_t us) override { seeks.push_back(us); }
};

class FakeInhibitor : public platform::ScreenSaverInhibitor {
  public:
    explicit FakeInhibitor(std::string name, bool available) : name(name), available(available) {}
    std::string name;
    bool available;
    Strings* log = nullptr;

    bool Inhibit(const std::string& application, const std::string&) override {
        log->push_back(name + (available ? " Inhibit " + application : " refused"));
        if (!available) return false;
        return true;
    }
    void Release() override { log->push_back(name + " Release"); }
    void Finish() override { log->push_back(name + " Finish"); }
};

class SessionLinkTest : public PlayerTest {
  protected:
    SessionLinkTest() {
        bus.log = &saver;
        x.log = &saver;
        minnow::LinkSession(app, link);
        app.identity.productName = "Minnow Player";
    }

    // A medium opened as OpenMedia leaves it, then brought into the state.
    void Open(PlayState state, const std::string& path = "/films/my clip.avi", int length = 250,
              int rate = 25) {
        PutInState(t, state, length, rate);
        app.media.mediaPath = path;
        app.media.mediaFileName = path.substr(path.rfind('/') + 1);
        t.windows.SetSeekBarRange(ControlId::SeekBar, 1, length / rate);
    }

    void Ask(RemoteCommand c, std::int64_t offsetUs = 0) {
        remote.requests.push_back(RemoteRequest{.command = c, .offsetUs = offsetUs});
    }

    const platform::RemoteState& Published() { return remote.published.back(); }

    FakeRemote remote;
    Strings saver;
    FakeInhibitor bus{"bus", true};
    FakeInhibitor x{"x", true};
    minnow::SessionLink link{remote, {&bus, &x}};
};

TEST(RemoteMapping, TimesVolumesAndStatus) {
    EXPECT_EQ(minnow::MicrosecondsOf(250, 25), 10'000'000);
    EXPECT_EQ(minnow::MicrosecondsOf(1, 30), 33'333);
    // 10 hours at 30 frames: beyond 32 bits in microseconds.
    EXPECT_EQ(minnow::MicrosecondsOf(1'080'000, 30), 36'000'000'000);
    EXPECT_EQ(minnow::MicrosecondsOf(250, 0), 0);

    struct VolumeCase {
        double fraction;
        int volume;
    };
    const VolumeCase volumes[] = {
        {0.0, 0},   {0.03, 4},  {0.5, 52},
        {0.52, 52}, {0.97, 96}, {1.0, 100},
        {1.7, 100}, {-0.25, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const VolumeCase& c : volumes) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(minnow::VolumeOfRemote(c.fraction), c.volume);
        EXPECT_EQ(c.volume % minnow::VolumeStep, 0);
    }
    EXPECT_DOUBLE_EQ(minnow::RemoteVolumeOf(52), 0.52);

    EXPECT_EQ(minnow::RemoteStatusOf(PlayState::Playing), RemoteStatus::Playing);
    EXPECT_EQ(minnow::RemoteStatusOf(PlayState::Paused), RemoteStatus::Paused);
    EXPECT_EQ(minnow::RemoteStatusOf(PlayState::Stopped), RemoteStatus::Stopped);
    EXPECT_EQ(minnow::RemoteStatusOf(PlayState::NoMedia), RemoteStatus::Stopped);
}

TEST_F(SessionLinkTest, PublishesTheMediumAndItsPosition) {
    minnow::SessionStep(app, {});
    EXPECT_EQ(Published().status, RemoteStatus::Stopped);
    EXPECT_FALSE(Published().hasTrack);
    EXPECT_FALSE(Published().canPlay);

    Open(PlayState::Playing);
    app.player.volume = 64;
    t.media.position = 125;
    minnow::SessionStep(app, {});
    const platform::RemoteState playing = Published();
    EXPECT_EQ(playing.status, RemoteStatus::Playing);
    EXPECT_TRUE(playing.hasTrack);
    EXPECT_EQ(playing.title, "my clip.avi");
    EXPECT_EQ(playing.path, "/films/my clip.avi");
    EXPECT_EQ(playing.lengthUs, 10'000'000);
    EXPECT_EQ(playing.positionUs, 5'000'000);
    EXPECT_DOUBLE_EQ(playing.volume, 0.64);
    EXPECT_TRUE(playing.canPlay && playing.canPause && playing.canSeek);

    // Paused, the engine tells no frame: the position stays where it was.
    minnow::PressPlay(app);
    minnow::SessionStep(app, {});
    EXPECT_EQ(Published().status, RemoteStatus::Paused);
    EXPECT_EQ(Published().positionUs, 5'000'000);

    // The same path opened again is the same track; another path is a new one.
    Open(PlayState::Playing);
    minnow::SessionStep(app, {});
    EXPECT_EQ(Published().trackNumber, playing.trackNumber);
    Open(PlayState::Playing, "/films/other.avi");
    minnow::SessionStep(app, {});
    EXPECT_NE(Published().trackNumber, playing.trackNumber);

    // The video window's close button frees the medium: no track.
    t.media.loaded = false;
    app.player.playState = PlayState::NoMedia;
    minnow::SessionStep(app, {});
    EXPECT_FALSE(Published().hasTrack);
    EXPECT_EQ(Published().positionUs, 0);
}

// Each request acts as the key that does the same: state, engine calls and key pictures.
TEST_F(SessionLinkTest, RequestsActAsTheKeys) {
    struct Case {
        RemoteCommand command;
        PlayState before;
        PlayState after;
        Strings engineCalls;
        int playPicture;  // NoPicture: left alone
        int stopPicture;
    };
    const int same = PictureNo(platform::NoPicture);
    const Case cases[] = {
        {RemoteCommand::PlayPause, PlayState::Playing, PlayState::Paused, {"Pause"}, 8, same},
        {RemoteCommand::PlayPause, PlayState::Paused, PlayState::Playing, {"Resume"}, 10, same},
        {RemoteCommand::PlayPause, PlayState::Stopped, PlayState::Playing, {"Play"}, 10, same},
        {RemoteCommand::PlayPause, PlayState::NoMedia, PlayState::NoMedia, {}, same, same},
        {RemoteCommand::Play, PlayState::Playing, PlayState::Playing, {}, same, same},
        {RemoteCommand::Play, PlayState::Paused, PlayState::Playing, {"Resume"}, 10, same},
        {RemoteCommand::Play, PlayState::Stopped, PlayState::Playing, {"Play"}, 10, same},
        {RemoteCommand::Pause, PlayState::Playing, PlayState::Paused, {"Pause"}, 8, same},
        {RemoteCommand::Pause, PlayState::Paused, PlayState::Paused, {}, same, same},
        {RemoteCommand::Pause, PlayState::Stopped, PlayState::Stopped, {}, same, same},
        {RemoteCommand::Stop, PlayState::Playing, PlayState::Stopped, {"Seek 1", "Stop"}, 7, 11},
        {RemoteCommand::Stop, PlayState::Paused, PlayState::Stopped, {"Seek 1", "Stop"}, 7, 11},
        {RemoteCommand::Stop, PlayState::Stopped, PlayState::Stopped, {}, same, same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + " from " +
                     std::to_string(static_cast<int>(c.before)));
        Open(c.before);
        SetPicture(ControlId::PlayButton, same);
        SetPicture(ControlId::StopButton, same);
        Ask(c.command);
        minnow::SessionStep(app, {});
        EXPECT_EQ(app.player.playState, c.after);
        EXPECT_EQ(t.media.log, c.engineCalls);
        EXPECT_EQ(PictureOf(ControlId::PlayButton), c.playPicture);
        EXPECT_EQ(PictureOf(ControlId::StopButton), c.stopPicture);
        EXPECT_EQ(Published().status, minnow::RemoteStatusOf(c.after));
    }
}

TEST_F(SessionLinkTest, SeeksGoThroughTheSeekBar) {
    Open(PlayState::Playing, "/films/my clip.avi", 250, 25);  // 10 s: the bar runs 1..10
    t.media.position = 100;                                   // 4 s
    minnow::SessionStep(app, {});

    struct Case {
        RemoteCommand command;
        std::int64_t us;
        std::uint32_t track;
        int barSecond;  // 0: no seek
    };
    const std::uint32_t ours = Published().trackNumber;
    const Case cases[] = {
        {RemoteCommand::Seek, 2'500'000, 0, 6},    // 4 s + 2.5 s, to the bar's second
        {RemoteCommand::Seek, -60'000'000, 0, 1},  // before the start: the bar's first
        {RemoteCommand::Seek, 60'000'000, 0, 10},  // past the end: the bar's last
        {RemoteCommand::SetPosition, 7'000'000, ours, 7},
        {RemoteCommand::SetPosition, 7'000'000, ours + 1, 0},  // another track: stale
        {RemoteCommand::SetPosition, 11'000'000, ours, 0},     // beyond the length
        {RemoteCommand::SetPosition, -1, ours, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + " " + std::to_string(c.us));
        t.media.position = 100;
        link.positionUs = 4'000'000;
        t.media.log.clear();
        remote.seeks.clear();
        RemoteRequest r{.command = c.command, .trackNumber = c.track};
        (c.command == RemoteCommand::Seek ? r.offsetUs : r.positionUs) = c.us;
        remote.requests.push_back(r);
        minnow::SessionStep(app, {});
        if (c.barSecond == 0) {
            EXPECT_EQ(t.media.log, Strings{});
            EXPECT_EQ(remote.seeks, std::vector<std::int64_t>{});
            continue;
        }
        EXPECT_EQ(SeekPos(), c.barSecond);
        EXPECT_EQ(t.media.log, Strings{"Seek " + std::to_string(c.barSecond * 25)});
        EXPECT_EQ(remote.seeks, std::vector<std::int64_t>{c.barSecond * 1'000'000LL});
        EXPECT_EQ(Published().positionUs, c.barSecond * 1'000'000LL);
    }
}

// A SeekBar change while paused moves the medium though the engine reports no frame: the
// position published and announced is the second sought, in either state.
TEST_F(SessionLinkTest, TheSeekBarsChangeIsThePositionInAnyState) {
    platform::Event barChanged;
    barChanged.kind = platform::EventKind::Control;
    barChanged.window = Transport;
    barChanged.control = ControlId::SeekBar;
    for (PlayState state : {PlayState::Paused, PlayState::Playing}) {
        SCOPED_TRACE(static_cast<int>(state));
        Open(state);
        t.media.position = 100;
        minnow::SessionStep(app, {});
        remote.seeks.clear();
        t.windows.SetSeekBarPosition(ControlId::SeekBar, 7);
        minnow::SeekBarAction(app);
        minnow::SessionStep(app, barChanged);
        EXPECT_EQ(remote.seeks, std::vector<std::int64_t>{7'000'000});
        EXPECT_EQ(Published().positionUs, 7'000'000);
    }
    // Paused, it stays there on the passes that follow.
    minnow::PressPlay(app);
    minnow::SessionStep(app, {});
    EXPECT_EQ(Published().positionUs, 7'000'000);
}

// A file handed over by the desktop opens as a dropped one: loaded, named, playing.
TEST_F(SessionLinkTest, AnOpenRequestOpensTheFileAsADrop) {
    Open(PlayState::Playing);
    t.media.log.clear();
    remote.requests.push_back(
        RemoteRequest{.command = RemoteCommand::Open, .path = "/films/new.avi"});
    minnow::SessionStep(app, {});
    EXPECT_EQ(t.media.log.front(), "Load /films/new.avi");
    EXPECT_EQ(app.media.mediaFileName, "new.avi");
    EXPECT_EQ(app.player.playState, PlayState::Playing);
    EXPECT_EQ(Published().title, "new.avi");
}

// Full screen through the Alt+Enter routine, offered and taken only while the video window
// shows.
TEST_F(SessionLinkTest, FullScreenFollowsTheRequestWhileTheVideoWindowShows) {
    struct Case {
        bool videoShown;
        ScreenMode before;
        bool wanted;
        ScreenMode after;
    };
    const Case cases[] = {
        {true, ScreenMode::Windowed, true, ScreenMode::FullScreen},
        {true, ScreenMode::FullScreen, true, ScreenMode::FullScreen},
        {true, ScreenMode::FullScreen, false, ScreenMode::Windowed},
        {true, ScreenMode::Windowed, false, ScreenMode::Windowed},
        {false, ScreenMode::Windowed, true, ScreenMode::Windowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.videoShown) + " " + std::to_string(c.wanted));
        Open(PlayState::Playing);
        if (c.before == ScreenMode::FullScreen) {
            minnow::EnterFullScreen(app);
        } else {
            minnow::LeaveFullScreen(app);
        }
        if (!c.videoShown) t.windows.HideWindow(WindowId::VideoWindow);
        minnow::SessionStep(app, {});
        EXPECT_EQ(Published().canSetFullScreen, c.videoShown);
        remote.requests.push_back(
            RemoteRequest{.command = RemoteCommand::SetFullScreen, .fullScreen = c.wanted});
        minnow::SessionStep(app, {});
        EXPECT_EQ(app.player.screenMode, c.after);
        EXPECT_EQ(Published().fullScreen, c.after == ScreenMode::FullScreen);
    }
}

TEST_F(SessionLinkTest, VolumeRaiseAndQuit) {
    Open(PlayState::Playing);
    app.player.muteState = MuteState::Muted;
    remote.requests.push_back(RemoteRequest{.command = RemoteCommand::SetVolume, .volume = 0.5});
    minnow::SessionStep(app, {});
    // As the volume-down key clicked twelve times: audible at 52, the meter's picture for it.
    EXPECT_EQ(app.player.volume, 52);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
    EXPECT_EQ(t.media.volume, 52);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), 43);
    EXPECT_DOUBLE_EQ(Published().volume, 0.52);

    // The volume it has already: no click, so a muted player stays muted, its meter empty.
    minnow::ToggleMute(app);
    remote.requests.push_back(RemoteRequest{.command = RemoteCommand::SetVolume, .volume = 0.52});
    minnow::SessionStep(app, {});
    EXPECT_EQ(app.player.muteState, MuteState::Muted);
    EXPECT_EQ(PictureOf(ControlId::VolumeMeter), PictureNo(SkinImage::MeterEmpty));

    // Without a medium the volume keys do nothing, and neither does the remote.
    Open(PlayState::NoMedia);
    remote.requests.push_back(RemoteRequest{.command = RemoteCommand::SetVolume, .volume = 1.0});
    minnow::SessionStep(app, {});
    EXPECT_EQ(app.player.volume, 52);

    t.windows.MinimizeWindow(Transport);
    Ask(RemoteCommand::Raise);
    minnow::SessionStep(app, {});
    EXPECT_FALSE(t.windows.Win(Transport)->minimized);
    EXPECT_EQ(t.desktop.forced,
              std::vector<platform::NativeHandle>{t.windows.WindowHandle(Transport)});

    EXPECT_FALSE(app.player.quitRequested);
    Ask(RemoteCommand::Quit);
    minnow::SessionStep(app, {});
    EXPECT_TRUE(app.player.quitRequested);
}

// The keyboard's volume and mute keys act as the player's own keys: a step of the volume
// (which makes a muted player audible), the mute key's toggle with its picture.
TEST_F(SessionLinkTest, VolumeAndMuteKeysActAsThePlayersKeys) {
    struct Case {
        RemoteCommand command;
        int volumeBefore;
        MuteState muteBefore;
        int volumeAfter;
        MuteState muteAfter;
        int mutePicture;  // NoPicture: left alone
    };
    const int same = PictureNo(platform::NoPicture);
    const Case cases[] = {
        {RemoteCommand::VolumeUp, 52, MuteState::Audible, 56, MuteState::Audible, same},
        {RemoteCommand::VolumeUp, 100, MuteState::Audible, 100, MuteState::Audible, same},
        {RemoteCommand::VolumeDown, 52, MuteState::Audible, 48, MuteState::Audible, same},
        {RemoteCommand::VolumeDown, 0, MuteState::Audible, 0, MuteState::Audible, same},
        {RemoteCommand::VolumeDown, 52, MuteState::Muted, 48, MuteState::Audible, same},
        {RemoteCommand::Mute, 52, MuteState::Audible, 52, MuteState::Muted,
         PictureNo(SkinImage::MuteMuted)},
        {RemoteCommand::Mute, 52, MuteState::Muted, 52, MuteState::Audible,
         PictureNo(SkinImage::MuteAudible)},
    };
    // A film playing at that volume and mute state, the mute key's picture unset.
    const auto playingAt = [&](int volume, MuteState mute) {
        Open(PlayState::Playing);
        app.player.volume = volume;
        app.player.muteState = mute;
        SetPicture(ControlId::MuteButton, same);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.command)) + " at " +
                     std::to_string(c.volumeBefore));
        playingAt(c.volumeBefore, c.muteBefore);
        Ask(c.command);
        minnow::SessionStep(app, {});
        EXPECT_EQ(app.player.volume, c.volumeAfter);
        EXPECT_EQ(app.player.muteState, c.muteAfter);
        EXPECT_EQ(PictureOf(ControlId::MuteButton), c.mutePicture);
        EXPECT_DOUBLE_EQ(Published().volume, c.volumeAfter / 100.0);
    }

    // Without a medium none of them does anything, as the keys do nothing then.
    Open(PlayState::NoMedia);
    app.player.volume = 52;
    app.player.muteState = MuteState::Audible;
    for (RemoteCommand c :
         {RemoteCommand::VolumeUp, RemoteCommand::VolumeDown, RemoteCommand::Mute}) {
        Ask(c);
        minnow::SessionStep(app, {});
    }
    EXPECT_EQ(app.player.volume, 52);
    EXPECT_EQ(app.player.muteState, MuteState::Audible);
}

TEST_F(SessionLinkTest, ScreenSaverHeldOnlyWhileAFilmPlays) {
    Open(PlayState::Playing);
    minnow::SessionStep(app, {});
    minnow::SessionStep(app, {});
    EXPECT_EQ(saver, Strings{"bus Inhibit Minnow Player"});

    const std::pair<const char*, std::function<void()>> endings[] = {
        {"pause", [&] { minnow::PressPlay(app); }},
        {"stop", [&] { minnow::StopPlayback(app); }},
        {"end of media",
         [&] {
             t.media.endOfStream = true;
             minnow::CheckEndOfMedia(app);
         }},
        {"video closed",
         [&] {
             t.media.loaded = false;
             app.player.playState = PlayState::NoMedia;
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Open(PlayState::Playing);
        minnow::SessionStep(app, {});
        saver.clear();
        end();
        minnow::SessionStep(app, {});
        minnow::SessionStep(app, {});
        EXPECT_EQ(saver, Strings{"bus Release"});
    }

    // Sound alone never holds it.
    saver.clear();
    Open(PlayState::Playing, "/music/tone.wav");
    t.media.widthOnLoad = -1;
    minnow::SessionStep(app, {});
    EXPECT_EQ(saver, Strings{});
}

TEST_F(SessionLinkTest, ScreenSaverFallsBackAndIsGivenBackAtTheEnd) {
    bus.available = false;
    Open(PlayState::Playing);
    minnow::SessionStep(app, {});
    minnow::SessionStep(app, {});
    EXPECT_EQ(saver, (Strings{"bus refused", "x Inhibit Minnow Player"}));

    saver.clear();
    EXPECT_THROW(minnow::EndProgram(app), fakes::ProgramEnded);
    EXPECT_EQ(saver, Strings{"x Finish"});

    // Neither way there: asked once per film, not on every pass.
    x.available = false;
    link.holding = nullptr;
    saver.clear();
    PutInState(t, PlayState::Paused);
    minnow::SessionStep(app, {});
    Open(PlayState::Playing);
    for (int i = 0; i < 3; ++i) minnow::SessionStep(app, {});
    EXPECT_EQ(saver, (Strings{"bus refused", "x refused"}));
    EXPECT_TRUE(link.noInhibitor);
}

}  // namespace
