// The run-time error handler: the target of every fault the platform's fault trap catches.
#pragma once

#include "errordialog/error_dialog.h"

namespace platform {
class ErrorWindow;
struct FaultRecord;
}  // namespace platform

namespace minnow {

struct App;

// Fixes the dialog's button captions; until then (and the player never changes them) they are
// "&End", "&Continue" and "&Send bug report".
void SetErrorDialogCaptions(const ErrorDialogCaptions& captions = {});

// Makes FaultHandler the target of every run-time fault from now on, installing the fault
// trap first if platform set-up has not. The dialog shows in the given window, which
// main() makes with the other services. The app and the window must live until the process
// ends: they are what the handler reaches.
void InstallFaultHandler(App& app, platform::ErrorWindow& window);

// Builds the report of the fault, writes it to the standard error stream and shows it in the
// error dialog. Never returns.
[[noreturn]] void FaultHandler(const platform::FaultRecord& record);

}  // namespace minnow
