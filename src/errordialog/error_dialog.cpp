#include "errordialog/error_dialog.h"

#include "core/app.h"
#include "core/end_program.h"
#include "core/enumerations.h"
#include "core/text.h"

namespace minnow {

namespace {

constexpr int ClientWidth = 400;
constexpr int ClientHeight = 270;
constexpr int ButtonTop = 230;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 27;
constexpr std::string_view FilePlaceholder = "%file%";

int Number(ErrorDialogControl control) { return static_cast<int>(control); }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void CreateControls(platform::ErrorWindow& window, const ErrorDialogCaptions& captions,
                    const std::string& message, const std::string& report) {
    using enum ErrorDialogControl;
    window.CreateErrorIcon(Number(Icon), 10, 10, 32, 32);
    window.CreateText(Number(Message), 60, 17, 280, 32, message);
    window.CreateReportBox(Number(Report), 10, 50, 380, 170, report);
    window.SetButtonFaceBackground(Number(Report));
    window.CreateFlatButton(Number(EndButton), 10, ButtonTop, ButtonWidth, ButtonHeight,
                            captions.end);
    if (!captions.sendBugReport.empty()) {
        window.CreateFlatButton(Number(SendBugReportButton), 140, ButtonTop, ButtonWidth,
                                ButtonHeight, captions.sendBugReport);
    }
    window.CreateFlatButton(Number(ContinueButton), 270, ButtonTop, ButtonWidth, ButtonHeight,
                            captions.continueCaption);
    window.EnableControl(Number(ContinueButton), platform::ControlState::Disabled);
    window.EnableControl(Number(SendBugReportButton), platform::ControlState::Disabled);
}

}  // namespace

void ShowErrorDialog(App& app, platform::ErrorWindow& window, const ErrorDialogCaptions& captions,
                     const std::string& title, const std::string& message,
                     const std::string& report) {
    const std::string programFile = FileNamePart(app.platform.kernel.ProgramPath());
    const std::string text = ReplaceAll(message, FilePlaceholder, programFile);
    if (!window.Open(static_cast<int>(WindowId::ErrorDialog), ClientWidth, ClientHeight, title))
        EndProgram(app);
    if (window.CanHoldControls()) CreateControls(window, captions, text, report);
    window.ShowTopmostWithoutActivating();
    for (;;) {
        const platform::ErrorWindowEvent event = window.WaitEvent();
        if (event.kind == platform::ErrorWindowEvent::Kind::CloseRequest) EndProgram(app);
        if (event.kind == platform::ErrorWindowEvent::Kind::ControlClick &&
            event.control == Number(ErrorDialogControl::EndButton))
            EndProgram(app);
    }
}

}  // namespace minnow
