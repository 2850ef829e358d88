#include "shell/instance_guard.h"

#include <string>

#include "core/app.h"
#include "core/end_program.h"
#include "core/text.h"

namespace minnow {

void ReadProgramPath(App& app) {
    std::string path = app.platform.kernel.ProgramPath();
    if (path.starts_with('"')) path.erase(0, 1);
    app.identity.programFileName = FileNamePart(path);
    app.identity.programFullName = path;
}

void SingleInstanceGuard(App& app) {
    if (app.identity.programFileName.empty()) ReadProgramPath(app);
    if (!app.platform.kernel.AcquireInstanceLock(app.identity.programFileName)) EndProgram(app);
}

}  // namespace minnow
