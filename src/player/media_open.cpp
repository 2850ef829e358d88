#include "player/media_open.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app.h"
#include "core/end_program.h"
#include "core/text.h"
#include "core/window_constants.h"
#include "core/window_helpers.h"
#include "player/lcd.h"
#include "player/title_fit.h"
#include "video/fullscreen.h"

namespace minnow {
namespace {

constexpr const char* MediaFilters =
    "Movie/Audio files|*.avi;*.mpg;*.asf;*.mp3;*.wav|All Files|*.*";
constexpr int AllFilesFilter = 2;

void SetNames(MediaInfo& m) {
    m.mediaFileName = FileNamePart(m.mediaPath);
    const auto dot = m.mediaFileName.rfind('.');
    m.mediaExtension = dot == std::string::npos ? "" : m.mediaFileName.substr(dot + 1);
}

void RejectRate(App& app) {
    auto& windows = app.platform.windows;
    windows.HideWindow(WindowId::VideoWindow);
    app.platform.media.Free();
    app.platform.requesters.MessageBox("Format error", "Invalid frequence.",
                                       platform::BoxIcon::Error);
    app.platform.desktop.RequestForeground(windows.WindowHandle(WindowId::TransportWindow));
    // The medium is gone: nothing may act as if it still played.
    app.player.playState = PlayState::NoMedia;
}

void ShowDisplays(platform::WindowLayer& windows) {
    for (ControlId d :
         {ControlId::TitleDisplay, ControlId::LengthDisplay, ControlId::PositionDisplay}) {
        windows.ShowControl(d, platform::Visibility::Shown);
    }
}

}  // namespace

void OpenMedia(App& app) {
    std::string path = app.platform.requesters.OpenFile("Open", "", MediaFilters, AllFilesFilter);
    app.platform.windows.SetControlPicture(ControlId::OpenButton, SkinImage::OpenNormal);
    OpenChosenMedia(app, std::move(path));
}

void OpenChosenMedia(App& app, std::string path) {
    auto& windows = app.platform.windows;
    auto& media = app.platform.media;
    MediaInfo& info = app.media;

    if (path.empty()) return;
    info.mediaPath = std::move(path);

    if (!media.Load(info.mediaPath)) {
        app.platform.requesters.MessageBox("Movie can't be opened",
                                           "Format not supported or file not found",
                                           platform::BoxIcon::Error);
        EndProgram(app);
    }
    info.lengthFrames = media.Length();
    info.frameRate = media.FrameRate();
    if (info.frameRate < 1) {
        RejectRate(app);
        return;
    }

    SetNames(info);
    LeaveFullScreen(app);
    windows.SetSeekBarRange(ControlId::SeekBar, 1, info.lengthFrames / info.frameRate);
    DrawLcdDisplay(app, ControlId::TitleDisplay,
                   FitTitle(app.platform.pictures, info.mediaFileName));
    info.lengthText = "[" + TimeText(media.Length(), info.frameRate) + "]";
    DrawLcdDisplay(app, ControlId::LengthDisplay, info.lengthText);
    info.positionText.clear();
    ShowDisplays(windows);

    media.SetAudio(app.player.volume);
    // An end reported for the medium just replaced must not stop this one.
    media.TakeEndOfStream();
    media.Play(windows.VideoOutputOf(ControlId::VideoArea));
    app.player.playState = PlayState::Playing;

    if (info.mediaExtension == "mp3" || info.mediaExtension == "wav") {
        windows.HideWindow(WindowId::VideoWindow);
    }
}

void SeekBarAction(App& app) {
    auto& media = app.platform.media;
    if (!media.IsLoaded()) return;
    const auto seconds =
        static_cast<std::uint32_t>(app.platform.windows.SeekBarPosition(ControlId::SeekBar));
    // 32-bit product, wrapping like the bar's own integer arithmetic.
    media.Seek(
        static_cast<std::int32_t>(seconds * static_cast<std::uint32_t>(app.media.frameRate)));
}

void PositionRefresh(App& app) {
    auto& media = app.platform.media;
    if (!media.IsLoaded()) return;
    const std::int32_t rate = app.media.frameRate;
    if (media.State() == platform::MediaState::Paused || rate <= 0) return;
    const int frame = media.Position();

    PlayerState& player = app.player;
    if (!IsPointerOverControl(app, ControlId::SeekBar) ||
        player.seekRefreshCounter > SeekRefreshLimit) {
        app.platform.windows.SetSeekBarPosition(ControlId::SeekBar, frame / rate);
        player.seekRefreshCounter = 0;
    } else {
        ++player.seekRefreshCounter;
    }

    std::string text =
        IsPlayingOrPaused(player.playState) ? TimeText(media.Position(), rate) : "0:00:00";
    if (text == app.media.positionText) return;
    DrawLcdDisplay(app, ControlId::PositionDisplay, text);
    app.media.positionText = std::move(text);
}

}  // namespace minnow
