#include "core/end_program.h"

#include <cstdlib>

#include "core/app.h"
#include "platform/fault_trap.h"

namespace minnow {

namespace {

App* quitApp = nullptr;  // for the quit request, which comes without arguments

void EndOnQuitRequest() {
    if (quitApp != nullptr) EndProgram(*quitApp);
}

}  // namespace

void EndProgram(App& app) {
    // A user's panel is never left hidden once we are gone, whichever way we leave.
    app.platform.desktop.RestorePanel();
    // After a fault the faulted thread stands parked, maybe holding the media pipeline's or
    // the bus connection's locks: tearing either down could wait for it. The bus and the X
    // server give back what we held when the process is gone.
    if (!platform::FaultTrapped()) {
        if (app.endSession) app.endSession(app);
        app.platform.media.Free();
    }
    app.platform.kernel.EndProcess();
    std::_Exit(0);  // not reached: the kernel ends the process
}

void EndProgramOnQuitRequest(App& app) {
    quitApp = &app;
    platform::SetQuitHandler(&EndOnQuitRequest);
}

}  // namespace minnow
