#include "shell/window_creation.h"

#include <span>

#include "core/app.h"
#include "core/end_program.h"
#include "core/window_constants.h"
#include "shell/display_fonts.h"
#include "video/video_window.h"

namespace minnow {

namespace {

struct ImageControlSpec {
    ControlId control;
    ControlBox box;
    platform::PictureNumber picture;  // platform::NoPicture for none
    bool hidden;
};

constexpr platform::PictureNumber None = platform::NoPicture;

// In creation order; the SeekBar stands between the title-strip buttons and the PlayButton.
constexpr ImageControlSpec BeforeSeekBar[] = {
    {ControlId::TitleDisplay, TitleDisplayBox, SkinImage::TitleDisplayPicture, true},
    {ControlId::LengthDisplay, LengthDisplayBox, SkinImage::LengthDisplayPicture, true},
    {ControlId::PositionDisplay, PositionDisplayBox, SkinImage::PositionDisplayPicture, true},
    {ControlId::VolumeUpButton, 4, 15, 15, 15, SkinImage::VolumeUpNormal, false},
    {ControlId::MuteButton, 4, 33, 15, 17, SkinImage::MuteAudible, false},
    {ControlId::VolumeDownButton, 4, 53, 15, 15, SkinImage::VolumeDownNormal, false},
    {ControlId::VolumeMeter, {23, 16, 11, 51}, None, false},
    {ControlId::MinimizeButton, 275, 4, 9, 9, SkinImage::MinimizeNormal, false},
    {ControlId::DownArrowButton, 285, 4, 9, 9, SkinImage::DownArrowNormal, false},
    {ControlId::CloseButton, 295, 4, 9, 9, SkinImage::CloseNormal, false},
};
constexpr ImageControlSpec AfterSeekBar[] = {
    {ControlId::PlayButton, 241, 15, 63, 31, SkinImage::PlayNormal, false},
    {ControlId::OpenButton, 241, 47, 21, 21, None, false},
    {ControlId::StopButton, 262, 47, 21, 21, None, false},
    {ControlId::AboutButton, 283, 47, 21, 21, None, false},
};

void CreateImageControls(App& app, WindowId window, std::span<const ImageControlSpec> specs) {
    auto& windows = app.platform.windows;
    for (const auto& s : specs) {
        windows.CreateImageControl(window, s.control, s.box.x, s.box.y, s.box.width, s.box.height,
                                   s.picture);
        if (s.hidden) windows.ShowControl(s.control, platform::Visibility::Hidden);
    }
}

}  // namespace

platform::HookResult TransportSubclassProc(App& app, const platform::Message& message) {
    if (CodeOf(message) == EventCode::LButtonDown) {
        app.platform.windows.StartSystemMove(WindowId::TransportWindow);
        return platform::HookResult::Consumed;
    }
    return platform::HookResult::PassOn;
}

void CreateTransportWindow(App& app) {
    auto& windows = app.platform.windows;
    auto& pictures = app.platform.pictures;
    CreateDisplayFont(app, DisplayFont::TitleDisplayFont);
    CreateDisplayFont(app, DisplayFont::LengthDisplayFont);
    CreateDisplayFont(app, DisplayFont::PositionDisplayFont);

    // Centred on the primary screen, wherever that lies on the desktop.
    const platform::Rect screen = app.platform.desktop.ScreenRect();
    const auto window = WindowId::TransportWindow;
    if (!windows.OpenWindow(window, screen.left + (screen.right - screen.left - TransportWidth) / 2,
                            screen.top + (screen.bottom - screen.top - TransportHeight) / 2,
                            TransportWidth, TransportHeight, app.identity.productName,
                            platform::WindowStyle::Transport)) {
        app.platform.requesters.MessageBox("Initialize error", "Failed to create transport window",
                                           platform::BoxIcon::Error);
        // A process without a window could only be ended from outside.
        EndProgram(app);
    }
    app.brushes.transportBack = pictures.MakePatternBrush(SkinImage::Face);
    windows.SetBackground(window, app.brushes.transportBack);
    windows.SetWindowHook(
        window, [&app](const platform::Message& m) { return TransportSubclassProc(app, m); });

    CreateImageControls(app, WindowId::TransportWindow, BeforeSeekBar);
    windows.CreateSeekBar(window, ControlId::SeekBar, 0, 71, TransportWidth, 15,
                          {app.brushes.seekThumb, app.brushes.seekChannel, app.brushes.seekBack});
    windows.SetSeekBarRange(ControlId::SeekBar, 1, 10);
    windows.SetSeekBarPosition(ControlId::SeekBar, 1);
    CreateImageControls(app, WindowId::TransportWindow, AfterSeekBar);
    windows.RegisterAltEnter(window, FullScreenShortcut);

    windows.FadeIn(window, FadeInMs);
    app.platform.desktop.RequestForeground(windows.WindowHandle(window));
}

void CreateVideoWindow(App& app) {
    auto& windows = app.platform.windows;
    auto& pictures = app.platform.pictures;
    const auto window = WindowId::VideoWindow;
    windows.OpenWindow(window, VideoWindowX, VideoWindowY, VideoWindowInitialSize,
                       VideoWindowInitialSize, "", platform::WindowStyle::Tool);
    app.brushes.videoBack = pictures.MakePatternBrush(SkinImage::VideoBack);
    windows.SetBackground(window, app.brushes.videoBack);

    const platform::Size client = windows.ClientSize(window);
    // The first size event moves the area into the frame.
    windows.CreateImageControl(window, ControlId::VideoArea, 4, 4, 290, 290, SkinImage::VideoBack);
    windows.CreateImageControl(window, ControlId::VideoCloseButton,
                               client.width - VideoCloseButtonInset, VideoCloseButtonTop,
                               VideoCloseButtonSize, VideoCloseButtonSize, SkinImage::CloseNormal);
    windows.SetControlHook(ControlId::VideoCloseButton, [&app](const platform::Message& m) {
        return VideoCloseButtonProc(app, m);
    });
    pictures.Create(SkinImage::FramePicture, 1, 1);
    CreateDisplayFont(app, DisplayFont::FrameTitleFont);
    windows.RegisterAltEnter(window, FullScreenShortcut);
}

}  // namespace minnow
