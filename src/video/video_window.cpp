#include "video/video_window.h"

#include <algorithm>

#include "core/app.h"
#include "core/enumerations.h"
#include "core/window_constants.h"
#include "core/window_helpers.h"
#include "video/frame_painting.h"

namespace minnow {

namespace {

constexpr auto Video = WindowId::VideoWindow;
constexpr auto VideoArea = ControlId::VideoArea;
constexpr auto CloseButton = ControlId::VideoCloseButton;

constexpr int TitleStripHeight = VideoFrameTop;  // rows 1..14 start a move
constexpr int SizingStripHeight = 30;            // rows H - 29 .. H - 1 start a size

void ReadWindowValues(App& app) {
    auto& windows = app.platform.windows;
    const platform::Size client = windows.ClientSize(Video);
    app.video.width = client.width;
    app.video.height = client.height;
    const platform::Point pointer = windows.PointerInClient(Video);
    app.video.pointerX = pointer.x;
    app.video.pointerY = pointer.y;
}

void OnSize(App& app) {
    auto& windows = app.platform.windows;
    auto& media = app.platform.media;
    app.video.width = std::max(app.video.width, VideoMinWidth);
    app.video.height = std::max(app.video.height, VideoMinHeight);
    const int w = app.video.width;
    const int h = app.video.height;

    // Applied every time, so that a size below the minimum is corrected after the fact.
    const platform::Rect at = windows.WindowRect(Video);
    windows.SetClientGeometry(Video, at.left, at.top, w, h);

    const platform::Size screen = app.platform.desktop.ScreenSize();
    if (windows.ClientSize(Video) == screen) {
        windows.MoveControl(VideoArea, 0, 0, screen.width, screen.height);
        media.PlaceVideo(0, 0, screen.width, screen.height);
        return;
    }
    const int fieldWidth = w - VideoFrameAllowanceX;
    const int fieldHeight = h - VideoFrameAllowanceY;
    windows.MoveControl(VideoArea, VideoFrameLeft, VideoFrameTop, fieldWidth, fieldHeight);
    media.PlaceVideo(0, 0, fieldWidth, fieldHeight);
    PaintVideoFrame(app);
}

// Covers the screen without entering full-screen mode: the panel and the TransportWindow
// stay as they are.
void OnDoubleClick(App& app) {
    if (app.player.screenMode != ScreenMode::Windowed) return;
    const platform::Rect screen = app.platform.desktop.ScreenRect();
    app.platform.windows.SetClientGeometry(Video, screen.left, screen.top,
                                           screen.right - screen.left, screen.bottom - screen.top);
    app.platform.windows.RepaintControl(VideoArea);
}

// Only the window's own surface (its frame) comes here; the picture controls keep their
// presses. Both tests use the values read at the start of the event.
void OnPress(App& app) {
    auto& windows = app.platform.windows;
    const int x = app.video.pointerX;
    const int y = app.video.pointerY;
    const int w = app.video.width;
    const int h = app.video.height;
    const bool insideColumns = 0 < x && x < w;
    if (insideColumns && 0 < y && y < TitleStripHeight) {
        windows.ReleaseCapture();
        windows.StartSystemMove(Video);
    }
    if (insideColumns && h - SizingStripHeight < y && y < h) {
        windows.ReleaseCapture();
        windows.StartSystemResize(Video);
    }
}

}  // namespace

VideoInput HandleVideoWindowEvent(App& app, const platform::Event& event) {
    ReadWindowValues(app);
    switch (CodeOf(event)) {
        case EventCode::SizeEvent:
            OnSize(app);
            break;
        case EventCode::LButtonDblClk:
            OnDoubleClick(app);
            break;
        case EventCode::LButtonDown:
            OnPress(app);
            break;
        case EventCode::MouseWheel:
            return {VideoInput::Kind::Wheel, WheelNotches(event)};
        case EventCode::MouseMove:
            app.platform.windows.SetCursor(platform::CursorShape::Arrow);
            break;
        case EventCode::KeyDown:
            if (event.key == platform::Key::Space) return {VideoInput::Kind::SpaceBar};
            break;
        default:
            break;
    }
    return {};
}

void VideoCloseButtonPictureStep(App& app) {
    // The normal picture, or the hover picture while the pointer is over the button and it
    // is not held; set once so the button is repainted once.
    const bool hover =
        !app.player.videoCloseButtonHeld && IsPointerOverControl(app, ControlId::VideoCloseButton);
    app.platform.windows.SetControlPicture(CloseButton,
                                           hover ? SkinImage::CloseHover : SkinImage::CloseNormal);
}

platform::HookResult VideoCloseButtonProc(App& app, const platform::Message& message) {
    auto& windows = app.platform.windows;
    switch (CodeOf(message)) {
        case EventCode::LButtonDown:
            app.player.videoCloseButtonHeld = true;
            windows.SetControlPicture(CloseButton, SkinImage::ClosePressed);
            break;
        case EventCode::LButtonUp: {
            app.player.videoCloseButtonHeld = false;
            // The control keeps the mouse while pressed, so every release comes here; only
            // one over the button closes, as a button does.
            const platform::Size size = windows.ControlSize(CloseButton);
            const platform::Point at = message.client;
            if (at.x < 0 || at.y < 0 || at.x >= size.width || at.y >= size.height) break;
            app.platform.media.Stop();
            app.platform.media.Free();
            app.player.playState = PlayState::NoMedia;
            windows.HideWindow(Video);
            break;
        }
        default:
            if (message.held == PrimaryHeld) app.player.videoCloseButtonHeld = false;
            break;
    }
    return platform::HookResult::PassOn;
}

}  // namespace minnow
