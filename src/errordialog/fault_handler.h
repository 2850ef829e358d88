// The run-time error handler: the target of every fault the platform's fault trap catches.
#pragma once

#include "errordialog/error_dialog.h"

namespace platform {
struct FaultRecord;
}

namespace minnow {

struct App;

// Fixes the dialog's button captions ("&End", "&Continue", "&Send bug report" by default).
// Start-up does this before InstallFaultHandler.
void SetErrorDialogCaptions(const ErrorDialogCaptions& captions = {});

// Makes FaultHandler the target of every run-time fault from now on, installing the fault
// trap first if platform set-up has not, and prepares the dialog's window (after the
// toolkit exists). The app must live until the process ends: it is the one thing of the
// program the handler reaches.
void InstallFaultHandler(App& app);

// Builds the report of the fault, writes it to the standard error stream and shows it in the
// error dialog. Never returns.
[[noreturn]] void FaultHandler(const platform::FaultRecord& record);

}  // namespace minnow
