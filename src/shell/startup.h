// The program's entry sequence and its orderly way out.
#pragma once

namespace platform {
class ErrorWindow;
}

namespace minnow {

struct App;

// Runs start-up in its fixed order, up to (not including) the main loop, with faults
// reported in the error window. Ends the program itself (EndProgram: never returns) for a
// second copy, for a missing media engine and when the TransportWindow cannot be created.
void RunStartup(App& app, platform::ErrorWindow& errorWindow);
// Start-up once error reporting is in place: from the single-instance guard to the cursor
// timer. Ends the program as RunStartup does.
void StartPlayer(App& app);
// The CloseButton's way out: the TransportWindow is closed, the panel shown, the end
// (EndProgram).
[[noreturn]] void OrderlyShutdown(App& app);

}  // namespace minnow
