// Internal to the Qt backend: what the toolkit itself reports on standard error.
#pragma once

namespace platform::qt {

// Installs, before the toolkit starts, the handler of the toolkit's own messages. It passes
// them on as they are. After the report that the connection to the X server broke the
// toolkit would end the process with exit code 1: the process ends there with 0 instead, as
// on every way out, and without the shutdown, which would talk to the server.
void InstallMessageHandler();

}  // namespace platform::qt
