// Minnow Player: a small skinned media player. Start-up, the main loop, the way out.
#include "platform/desktop_factory.h"
#include "platform/kernel_factory.h"
#include "platform/media_engine_factory.h"
#include "platform/picture_store.h"
#include "platform/requesters_factory.h"
#include "platform/toolkit.h"
#include "platform/window_layer_factory.h"
#include "player/eventloop.h"
#include "shell/app.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    platform::Toolkit toolkit(argc, argv);
    platform::PictureStore pictures;
    auto windows = platform::MakeWindowLayer(pictures);
    auto media = platform::MakeMediaEngine();
    auto requesters = platform::MakeRequesters();
    auto desktop = platform::MakeDesktop();
    auto kernel = platform::MakeKernel();

    static minnow::App app{
        {*windows, pictures, *media, *requesters, *desktop, *kernel}, {}, {}, {}, {}, {}, {}, {}};
    app.identity.siteUrl = MINNOW_SITE_URL;

    minnow::RunStartup(app);
    minnow::RunMainLoop(app);
    minnow::OrderlyShutdown(app);
}
