#include "player/eventloop.h"

#include "core/app.h"
#include "core/end_program.h"
#include "core/window_constants.h"
#include "core/window_helpers.h"
#include "player/desktop_citizen.h"
#include "player/media_open.h"
#include "player/mouse_tracker.h"
#include "player/playback.h"
#include "player/remote_requests.h"
#include "player/transport.h"
#include "session/session_link.h"
#include "video/fullscreen.h"
#include "video/video_window.h"

namespace minnow {

namespace {

bool Within(const HotSpot& r, platform::Point p) {
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

void OpenMakersSite(App& app) { app.platform.desktop.OpenUrl(app.identity.siteUrl); }

// In full screen a pass every 10 ms: the time a pass takes to paint a frame scaled to a large
// screen is not added to the sleep, or 60 frames a second would not fit. Windowed, where a
// paint is short, the plain 10 ms sleep (fewer passes, less CPU). After a pass that found
// nothing to do, the next one would change nothing either until something happens: it waits
// for that instead.
void SleepStep(App& app) {
    if (app.loop.quiet) {
        app.platform.windows.WaitForWork();
    } else if (app.player.screenMode == ScreenMode::FullScreen) {
        app.platform.kernel.SleepPeriod(LoopSleepMs);
    } else {
        app.platform.kernel.Sleep(LoopSleepMs);
    }
}

platform::Event FetchEventStep(App& app) { return app.platform.windows.FetchEvent(); }

MouseReport TransportMouseStep(App& app) {
    const TrackerReport report =
        PollMouseTracker(app.tracker, app.platform.windows, WindowId::TransportWindow);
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
    return report.code;
}

void VideoRepaintStep(App& app) { app.platform.windows.RepaintControl(ControlId::VideoArea); }

void CloseSeekOrRefreshStep(App& app, const platform::Event& event) {
    const EventCode code = CodeOf(event);
    if (code == EventCode::CloseEvent) EndProgram(app);
    if (code == EventCode::ControlEvent) {
        if (event.control == ControlId::SeekBar) SeekBarAction(app);
        return;
    }
    PositionRefresh(app);
}

// Nothing for the next pass to do until an event comes: no event this pass, the pointer's
// enter and leave reported, no button held or being told, nothing playing (the position
// display, the frames and the end move on their own only then), no seek on its way.
bool NothingToDo(App& app, const platform::Event& event, MouseReport mouse) {
    return event.kind == platform::EventKind::None && mouse == MouseReport::None &&
           app.tracker.pressState == PressState::Idle && app.tracker.suppressCount == 0 &&
           app.player.playState != PlayState::Playing && !app.player.quitRequested &&
           !app.platform.media.Settling();
}

}  // namespace

void HandleTransportWindowEvent(App& app, const platform::Event& event) {
    auto& windows = app.platform.windows;
    const platform::Point p = windows.PointerInClient(WindowId::TransportWindow);
    switch (CodeOf(event)) {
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
            if (windows.FocusedControl() != ControlId::SeekBar) {
                WheelVolume(app, WheelNotches(event), WheelSource::TransportWindow);
            }
            break;
        case EventCode::KeyDown:
            if (event.key == platform::Key::Space) TogglePause(app);
            break;
        default:
            break;
    }
}

void WindowEventsStep(App& app, const platform::Event& event) {
    if (event.window == WindowId::TransportWindow) HandleTransportWindowEvent(app, event);
    if (event.window != WindowId::VideoWindow) return;
    const VideoInput input = HandleVideoWindowEvent(app, event);
    switch (input.kind) {
        case VideoInput::Kind::Wheel:
            WheelVolume(app, input.wheelNotches, WheelSource::VideoWindow);
            break;
        case VideoInput::Kind::SpaceBar:
            TogglePause(app);
            break;
        case VideoInput::Kind::None:
            break;
    }
}

void SessionStep(App& app, const platform::Event& event) {
    ServeRemoteRequests(app);
    SessionPass(app, event);
}

bool RunPass(App& app) {
    SleepStep(app);
    ForegroundCheck(app);
    const platform::Event event = FetchEventStep(app);
    FullScreenShortcutRule(app, event);
    VideoCloseButtonPictureStep(app);
    const MouseReport mouse = TransportMouseStep(app);
    PressAccessibleKeys(app);
    OpenDroppedFile(app);
    VideoRepaintStep(app);
    WindowEventsStep(app, event);
    CheckEndOfMedia(app);
    CloseSeekOrRefreshStep(app, event);
    SessionStep(app, event);
    RefreshControlDescriptions(app);
    app.loop.quiet = NothingToDo(app, event, mouse);
    return !app.player.quitRequested;
}

void RunMainLoop(App& app) {
    while (RunPass(app)) {
    }
}

}  // namespace minnow
