#include "shell/end_program.h"

#include <cstdlib>

#include "session/session_link.h"
#include "shell/app.h"

namespace minnow {

void EndProgram(App& app) {
    // A user's panel is never left hidden once we are gone, whichever way we leave.
    app.platform.desktop.RestorePanel();
    EndSession(app);
    app.platform.media.Free();
    app.platform.kernel.EndProcess();
    std::_Exit(0);  // not reached: the kernel ends the process
}

}  // namespace minnow
