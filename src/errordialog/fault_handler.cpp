#include "errordialog/fault_handler.h"

#include <cstdlib>
#include <string>

#include "errordialog/error_report.h"
#include "platform/error_window.h"
#include "platform/fault_trap.h"

namespace minnow {

namespace {

constexpr const char* DialogTitle = "Error message";
constexpr const char* DialogMessage = "An error occured while running %file%";

// Reached from the fault trap's signal handler: set at start-up, read only after a fault.
App* faultApp = nullptr;
ErrorDialogCaptions faultCaptions;
platform::ErrorWindow* faultWindow = nullptr;

}  // namespace

void SetErrorDialogCaptions(const ErrorDialogCaptions& captions) { faultCaptions = captions; }

void InstallFaultHandler(App& app, platform::ErrorWindow& window) {
    faultApp = &app;
    faultWindow = &window;
    platform::InstallFaultTrap();
    platform::SetFaultHandler(&FaultHandler);
}

void FaultHandler(const platform::FaultRecord& record) {
    const std::string report =
        BuildErrorReport(MakeFaultReport(record, platform::LookupSourcePosition(record)));
    // Also on the terminal: the report outlives the dialog there.
    platform::WriteToStandardError(report + "\r\n");
    if (faultApp == nullptr || faultWindow == nullptr) std::_Exit(0);
    ShowErrorDialog(*faultApp, *faultWindow, faultCaptions, DialogTitle, DialogMessage, report);
}

}  // namespace minnow
