// Internal to the Qt backend: what the toolkit itself reports on standard error.
#pragma once

namespace platform::qt {

// Installs, before the toolkit starts, the handler of the toolkit's own messages. It passes
// them on as they are, except two:
// - the warning that the runtime folder ($XDG_RUNTIME_DIR) is missing or unfit, which is left
//   out: the player runs as well without it;
// - the report that the connection to the X server broke, after which the toolkit would end
//   the process with exit code 1. The report is passed on and the process ends there with
//   0, as on every way out, and without the shutdown, which would talk to the server.
void InstallMessageHandler();

}  // namespace platform::qt
