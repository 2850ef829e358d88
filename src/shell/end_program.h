// The single end of the program.
#pragma once

namespace minnow {

struct App;

// Shows the desktop panel again if this program hid it, releases the media engine and ends
// the process with exit code 0. Never returns.
[[noreturn]] void EndProgram(App& app);

}  // namespace minnow
