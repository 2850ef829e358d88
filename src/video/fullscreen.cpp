#include "video/fullscreen.h"

#include <algorithm>
#include <optional>

#include "core/app.h"
#include "core/enumerations.h"
#include "core/window_constants.h"
#include "video/frame_painting.h"

namespace minnow {

namespace {

constexpr auto Video = WindowId::VideoWindow;
constexpr auto Transport = WindowId::TransportWindow;
constexpr auto VideoArea = ControlId::VideoArea;
constexpr auto CloseButton = ControlId::VideoCloseButton;
constexpr platform::PictureNumber FramePictureNumber = SkinImage::FramePicture;

// The full-screen background: FramePicture made black at the window's size, unsoftened.
void InstallBlackBackground(App& app) {
    auto& pictures = app.platform.pictures;
    const platform::Size client = app.platform.windows.ClientSize(Video);
    pictures.Free(FramePictureNumber);
    pictures.Create(FramePictureNumber, 1, 1);
    pictures.Resize(FramePictureNumber, client.width, client.height);
    pictures.FillRect(FramePictureNumber, 0, 0, client.width, client.height, Black);
    InstallVideoBackground(app, pictures.MakePatternBrush(FramePictureNumber));
}

// Where the TransportWindow's top goes: on a panel along the bottom of the screen when there
// is one and the window fits above it, else at the bottom of the screen, always on it.
int TransportTop(const std::optional<platform::Rect>& panel, platform::Rect screen) {
    const int bottom = screen.bottom - TransportHeight;
    if (!panel) return bottom;
    const int panelWidth = panel->right - panel->left;
    const int panelHeight = panel->bottom - panel->top;
    const bool alongBottom = panel->bottom >= screen.bottom && panelWidth > panelHeight;
    const int above = panel->top - TransportHeight;
    if (!alongBottom || above < screen.top || above > bottom) return bottom;
    return above;
}

}  // namespace

void EnterFullScreen(App& app) {
    auto& windows = app.platform.windows;
    auto& desktop = app.platform.desktop;
    desktop.MinimizeAll();
    desktop.HidePanel();

    // The primary screen, wherever it lies on the desktop.
    const platform::Rect at = desktop.ScreenRect();
    const platform::Size screen = desktop.ScreenSize();
    windows.SetClientGeometry(Video, at.left, at.top, screen.width, screen.height);
    windows.SetFullScreenState(Video, platform::FullScreenState::On);
    InstallBlackBackground(app);
    windows.MoveControl(VideoArea, 0, 0, screen.width, screen.height);
    app.platform.media.PlaceVideo(0, 0, screen.width, screen.height);
    windows.RepaintControl(VideoArea);
    app.player.screenMode = ScreenMode::FullScreen;
    windows.ShowControl(CloseButton, platform::Visibility::Hidden);

    // Parked beyond the screen's lower right corner, out of the pointer's reach.
    const platform::Size transport = windows.ClientSize(Transport);
    windows.SetClientGeometry(Transport, at.right + transport.width + ParkDistance,
                              at.bottom + transport.height + ParkDistance, 1, 1);
    app.player.screenMode = ScreenMode::FullScreen;
    // A hidden video window (no medium) never becomes active: nothing to wait for.
    app.video.activeSinceFullScreen = !windows.IsWindowVisible(Video);
    desktop.RequestForeground(windows.WindowHandle(Video));
}

void LeaveFullScreen(App& app) {
    auto& windows = app.platform.windows;
    auto& desktop = app.platform.desktop;
    const std::optional<platform::Rect> panel = desktop.PanelRect();
    if (panel) app.video.trayRect = *panel;
    desktop.ShowPanel();

    // The picture's native size plus the frame, centred; the size event that follows places
    // the picture and paints the frame.
    const platform::Rect screen = desktop.ScreenRect();
    const int screenWidth = screen.right - screen.left;
    const int screenHeight = screen.bottom - screen.top;
    const int w = app.platform.media.PictureWidth() + VideoFrameAllowanceX;
    const int h = app.platform.media.PictureHeight() + VideoFrameAllowanceY;
    windows.SetFullScreenState(Video, platform::FullScreenState::Off);
    windows.SetClientGeometry(Video, screen.left + (screenWidth - w) / 2,
                              screen.top + (screenHeight - h) / 2, w, h);
    // A medium without pictures reports -1 x -1; the area gets no negative size.
    windows.MoveControl(VideoArea, VideoFrameLeft, VideoFrameTop,
                        std::max(0, w - VideoFrameAllowanceX),
                        std::max(0, h - VideoFrameAllowanceY));
    windows.ShowWindow(Video);
    app.player.screenMode = ScreenMode::Windowed;
    windows.ShowControl(CloseButton, platform::Visibility::Shown);

    windows.SetClientGeometry(Transport, screen.left + (screenWidth - TransportWidth) / 2,
                              TransportTop(panel, screen), TransportWidth, TransportHeight);
    desktop.ForceForeground(windows.WindowHandle(Transport));
    app.player.screenMode = ScreenMode::Windowed;
}

void FullScreenShortcutRule(App& app, const platform::Event& event) {
    if (CodeOf(event) != EventCode::MenuEvent || event.menuItem != FullScreenShortcut) {
        return;
    }
    if (app.player.screenMode == ScreenMode::Windowed) {
        EnterFullScreen(app);
    } else {
        LeaveFullScreen(app);
    }
}

void ForegroundCheck(App& app) {
    if (app.player.screenMode != ScreenMode::FullScreen) return;
    const platform::NativeHandle foreground = app.platform.desktop.ForegroundWindow();
    if (foreground == app.platform.windows.WindowHandle(Video)) {
        app.video.activeSinceFullScreen = true;
    } else if (foreground != 0 && app.video.activeSinceFullScreen) {
        LeaveFullScreen(app);
    }
}

void CursorTimerTick(App& app) {
    if (app.player.screenMode == ScreenMode::FullScreen) {
        app.platform.windows.SetCursor(platform::CursorShape::Hidden);
    }
}

}  // namespace minnow
