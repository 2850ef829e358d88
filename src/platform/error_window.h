// The run-time error dialog's window: one top-level window with a few numbered controls and
// its own event wait. Made and used only inside the fault handler, on the user-interface
// thread, after a fault; nothing of it is ever freed (the process ends from its wait).
//
// Calls on a control number that was not created are ignored. Text is UTF-8; "\r\n" counts
// as one line break.
#pragma once

#include <memory>
#include <string>

namespace platform {

enum class ControlState { Disabled, Enabled };

struct ErrorWindowEvent {
    enum class Kind {
        ControlClick,  // a click (or its keyboard mnemonic) on one of the window's buttons
        CloseRequest,  // the close box or the window manager's close of any of our windows
    };
    Kind kind = Kind::CloseRequest;
    int control = -1;  // ControlClick: the button's number
};

class ErrorWindow {
  public:
    virtual ~ErrorWindow() = default;

    // Opens the window hidden, with a caption, a close box and a client area of width x height
    // centred on the primary screen. Takes back any mouse or keyboard grab the program holds,
    // so the dialog can be used. False when no window can be made.
    virtual bool Open(int window, int width, int height, const std::string& title) = 0;
    // Whether the opened window can hold controls.
    virtual bool CanHoldControls() = 0;

    // The system's standard error icon, drawn at its size of width x height.
    virtual void CreateErrorIcon(int control, int x, int y, int width, int height) = 0;
    // Static text, wrapped at the width.
    virtual void CreateText(int control, int x, int y, int width, int height,
                            const std::string& text) = 0;
    // Read-only multi-line box with a sunken edge, both scroll bars and unwrapped lines.
    virtual void CreateReportBox(int control, int x, int y, int width, int height,
                                 const std::string& text) = 0;
    // Paints the control's background in the system's button-face colour.
    virtual void SetButtonFaceBackground(int control) = 0;
    // A flat push button; "&" marks the mnemonic letter (Alt plus that letter clicks it).
    virtual void CreateFlatButton(int control, int x, int y, int width, int height,
                                  const std::string& caption) = 0;
    // A disabled control is greyed and reports no clicks.
    virtual void EnableControl(int control, ControlState state) = 0;

    // Shows the window above all others without taking the keyboard focus. From then on the
    // program's other windows take no input (close requests still count) and its timers stand
    // still, but its windows keep painting.
    virtual void ShowTopmostWithoutActivating() = 0;

    // Waits for the next click on one of the window's buttons or the next close request for
    // any of the program's windows (a close request is refused: the window stays). Keeps the
    // fault trap's watchdog fed meanwhile.
    virtual ErrorWindowEvent WaitEvent() = 0;
};

// The toolkit's error window. Make it at start-up, after platform::Toolkit, while the program
// is healthy: the factory asks the display server then for what the window needs after a
// fault, when the interrupted code may hold the display library's locks. Never returns
// nullptr.
std::unique_ptr<ErrorWindow> MakeErrorWindow();

}  // namespace platform
