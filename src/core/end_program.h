// The single end of the program.
#pragma once

namespace minnow {

struct App;

// Shows the desktop panel again if this program hid it, releases the media engine (not after
// a fault: a thread parked by the fault trap may hold its locks) and ends the process with
// exit code 0. Never returns.
[[noreturn]] void EndProgram(App& app);

// Makes a request to quit from outside (SIGTERM, SIGINT, SIGHUP) end the program through
// EndProgram, without the error dialog.
void EndProgramOnQuitRequest(App& app);

}  // namespace minnow
