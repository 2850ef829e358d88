// Minnow Player: a small skinned media player. Start-up, the main loop, the way out.
#include "core/app.h"
#include "desktop_identity.h"
#include "platform/desktop_factory.h"
#include "platform/error_window.h"
#include "platform/kernel_factory.h"
#include "platform/media_engine_factory.h"
#include "platform/picture_store.h"
#include "platform/requesters_factory.h"
#include "platform/session_factory.h"
#include "platform/toolkit.h"
#include "platform/window_layer_factory.h"
#include "player/eventloop.h"
#include "session/session_link.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    platform::Toolkit toolkit(argc, argv);
    platform::PictureStore pictures;
    auto windows = platform::MakeWindowLayer(pictures);
    auto media = platform::MakeMediaEngine();
    auto requesters = platform::MakeRequesters();
    auto desktop = platform::MakeDesktop();
    auto kernel = platform::MakeKernel();
    auto errorWindow = platform::MakeErrorWindow();

    // Static, not on main's stack: the fault handler and the toolkit's callbacks reach it until
    // the process ends, and every way out ends the process without unwinding main.
    static minnow::App app{
        .platform = {.windows = *windows,
                     .pictures = pictures,
                     .media = *media,
                     .requesters = *requesters,
                     .desktop = *desktop,
                     .kernel = *kernel},
    };
    app.identity.siteUrl = MINNOW_SITE_URL;

    minnow::RunStartup(app, *errorWindow);
    // On the bus only once this copy is the one that runs and its windows are up.
    auto remote = platform::MakeMediaRemote({.busName = "minnow",
                                             .identity = app.identity.productName,
                                             .applicationId = minnow::ApplicationId,
                                             .mimeTypes = minnow::PlayableMimeTypes});
    auto busScreenSaver = platform::MakeBusScreenSaverInhibitor();
    auto xScreenSaver = platform::MakeXScreenSaverInhibitor();
    static minnow::SessionLink session{*remote, {busScreenSaver.get(), xScreenSaver.get()}};
    minnow::LinkSession(app, session);

    minnow::RunMainLoop(app);
    minnow::OrderlyShutdown(app);
}
