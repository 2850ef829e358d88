#include "shell/end_program.h"

#include "shell/app.h"

namespace minnow {

void EndProgram(App& app) {
    // A user's panel is never left hidden once we are gone, whichever way we leave.
    app.platform.desktop.RestorePanel();
    app.platform.media.Free();
    app.platform.kernel.EndProcess();
}

}  // namespace minnow
