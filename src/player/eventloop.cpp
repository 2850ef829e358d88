#include "player/eventloop.h"

#include "player/desktop_citizen.h"
#include "player/media_open.h"
#include "player/playback.h"
#include "player/transport.h"
#include "session/session_link.h"
#include "shell/app.h"
#include "shell/end_program.h"
#include "shell/window_constants.h"
#include "video/fullscreen.h"
#include "video/video_window.h"

namespace minnow {

namespace {

bool Within(const HotSpot& r, platform::Point p) {
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

void OpenMakersSite(App& app) { app.platform.desktop.OpenUrl(app.identity.siteUrl); }

void handle_sleep(App& app) { app.platform.kernel.Sleep(LoopSleepMs); }

void handle_fetch_event(App& app) { app.event = app.platform.windows.FetchEvent(); }

void handle_transport_mouse(App& app) {
    const TrackerReport report =
        PollMouseTracker(app.tracker, app.platform.windows, Num(WindowId::TransportWindow));
    switch (report.code) {
        case MouseReport::MousePress:
        case MouseReport::MouseClick:
        case MouseReport::MouseEnter:
        case MouseReport::MouseLeave:
            if (auto button = TransportButtonOf(app, report.window)) {
                ReactToMouse(app, report.code, *button);
            }
            break;
        default:
            break;
    }
}

void handle_video_repaint(App& app) {
    app.platform.windows.RepaintControl(Num(ControlId::VideoArea));
}

void handle_window_events(App& app) {
    if (app.event.window == Num(WindowId::TransportWindow)) HandleTransportWindowEvent(app);
    if (app.event.window == Num(WindowId::VideoWindow)) HandleVideoWindowEvent(app);
}

void handle_close_seek_or_refresh(App& app) {
    const auto code = static_cast<EventCode>(app.event.code);
    if (code == EventCode::CloseEvent) EndProgram(app);
    if (code == EventCode::ControlEvent) {
        if (app.event.item == Num(ControlId::SeekBar)) SeekBarAction(app);
        return;
    }
    PositionRefresh(app);
}

}  // namespace

void HandleTransportWindowEvent(App& app) {
    auto& windows = app.platform.windows;
    const platform::Point p = windows.PointerInClient(Num(WindowId::TransportWindow));
    switch (static_cast<EventCode>(app.event.code)) {
        case EventCode::LButtonDblClk:
            if (Within(BannerRect, p)) OpenMakersSite(app);
            break;
        case EventCode::LButtonDown:
            if (Within(MascotRect, p)) OpenMakersSite(app);
            break;
        case EventCode::MouseMove:
            windows.SetCursor(Within(MascotRect, p) ? platform::CursorShape::Hand
                                                    : platform::CursorShape::Arrow);
            break;
        case EventCode::MouseWheel:
            if (windows.FocusedControl() != Num(ControlId::SeekBar)) {
                WheelVolume(app, app.event.wparam, true);
            }
            break;
        case EventCode::KeyDown:
            if (app.event.wparam == 32) TogglePause(app);
            break;
        default:
            break;
    }
}

bool RunPass(App& app) {
    handle_sleep(app);
    ForegroundCheck(app);
    handle_fetch_event(app);
    FullScreenShortcutRule(app);
    VideoCloseButtonPictureStep(app);
    handle_transport_mouse(app);
    OpenDroppedFile(app);
    handle_video_repaint(app);
    handle_window_events(app);
    CheckEndOfMedia(app);
    handle_close_seek_or_refresh(app);
    SessionPass(app);
    RefreshControlDescriptions(app);
    return app.player.quitRequested == 0;
}

void RunMainLoop(App& app) {
    while (RunPass(app)) {
    }
}

}  // namespace minnow
