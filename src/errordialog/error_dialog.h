// The run-time error dialog: names the program, shows the fault report and waits until the
// user ends the program. Every way out ends the process with exit code 0.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_window.h"

namespace minnow {

struct App;

// The button captions, fixed at start-up. An empty bug-report caption leaves that button out.
struct ErrorDialogCaptions {
    std::string end = "&End";
    std::string continueCaption = "&Continue";
    std::string sendBugReport = "&Send bug report";
};

// Control numbers within the dialog.
enum class ErrorDialogControl : int {
    Icon = 0,
    Message = 1,
    Report = 2,
    EndButton = 3,
    ContinueButton = 4,
    SendBugReportButton = 5,
};

// Opens the dialog in the window with the title as caption and the message (every "%file%"
// replaced by the program's file name) above the report, then waits: End or a close request
// for any of the program's windows ends the program; everything else is ignored. Ends the
// program at once when the window cannot be opened. Never returns.
[[noreturn]] void ShowErrorDialog(App& app, platform::ErrorWindow& window,
                                  const ErrorDialogCaptions& captions, const std::string& title,
                                  const std::string& message, const std::string& report);

}  // namespace minnow
