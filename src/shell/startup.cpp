#include "shell/startup.h"

#include "core/app.h"
#include "core/end_program.h"
#include "core/window_constants.h"
#include "errordialog/fault_handler.h"
#include "platform/media_engine_factory.h"
#include "player/desktop_citizen.h"
#include "shell/display_fonts.h"
#include "shell/instance_guard.h"
#include "shell/skin_catalogue.h"
#include "shell/version_fields.h"
#include "shell/window_creation.h"
#include "video/fullscreen.h"

namespace minnow {

namespace {

std::string VersionText(const App& app, VersionField field) {
    return ReadVersionFields(app.identity.programFullName, Mask(field), FieldForm::ValueOnly);
}

void ReadIdentity(App& app) {
    app.identity.productName = VersionText(app, VersionField::ProductName);
    app.identity.fileVersion = VersionText(app, VersionField::FileVersion);
    app.identity.companyName = VersionText(app, VersionField::CompanyName);
}

void CheckMediaEngine(App& app) {
    if (app.platform.media.Initialise()) return;
    app.platform.requesters.MessageBox("Movie environment fatal error",
                                       platform::MediaEngineUnavailableText(),
                                       platform::BoxIcon::Error);
    EndProgram(app);
}

void SetInitialPlayerState(App& app) {
    app.player = PlayerState{};
    app.player.playState = PlayState::NoMedia;
    app.player.volume = VolumeMax;
    app.player.screenMode = ScreenMode::Windowed;
    app.player.muteState = MuteState::Audible;
}

}  // namespace

void RunStartup(App& app, platform::ErrorWindow& errorWindow) {
    InstallFaultHandler(app, errorWindow);
    EndProgramOnQuitRequest(app);
    StartPlayer(app);
}

void StartPlayer(App& app) {
    ReadProgramPath(app);
    SingleInstanceGuard(app);
    ReadIdentity(app);
    InstallDisplayFont(app);
    LoadSkin(app);
    CheckMediaEngine(app);
    CreateTransportWindow(app);
    CreateVideoWindow(app);
    SetInitialPlayerState(app);
    DescribeControls(app);
    app.platform.windows.StartTimer(WindowId::VideoWindow, CursorTimerId, CursorTimerMs,
                                    [&app] { CursorTimerTick(app); });
}

void OrderlyShutdown(App& app) {
    app.platform.windows.CloseWindow(WindowId::TransportWindow);
    app.platform.desktop.ShowPanel();
    EndProgram(app);
}

}  // namespace minnow
