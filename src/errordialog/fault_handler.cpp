#include "errordialog/fault_handler.h"

#include <cstdlib>
#include <memory>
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
std::unique_ptr<platform::ErrorWindow> faultWindow;  // made while the program is healthy

}  // namespace

void SetErrorDialogCaptions(const ErrorDialogCaptions& captions) { faultCaptions = captions; }

void InstallFaultHandler(App& app) {
    faultApp = &app;
    if (!faultWindow) faultWindow = platform::MakeErrorWindow();
    platform::InstallFaultTrap();
    platform::SetFaultHandler(&FaultHandler);
}

void FaultHandler(const platform::FaultRecord& record) {
    const std::string report =
        BuildErrorReport(MakeFaultReport(record, platform::LookupSourcePosition(record)));
    // Also on the terminal: the report outlives the dialog there.
    platform::WriteToStandardError(report + "\r\n");
    if (faultApp == nullptr || !faultWindow) std::_Exit(0);
    ShowErrorDialog(*faultApp, *faultWindow, faultCaptions, DialogTitle, DialogMessage, report);
}

}  // namespace minnow
