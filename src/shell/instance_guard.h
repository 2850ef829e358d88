// The program's own path and the single-instance guard.
#pragma once

namespace minnow {

struct App;

// Splits the executable's path (a leading '"' skipped) at its last '/' or '\' into
// app.identity.programFileName and programFullName (the folder keeps its final separator).
void ReadProgramPath(App& app);

// Returns only in the first running copy of this program file name. A second copy ends
// silently through EndProgram: no window, no message, exit code 0, the first copy untouched.
// Reads the program path first when it has not been read yet.
void SingleInstanceGuard(App& app);

}  // namespace minnow
