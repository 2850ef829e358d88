// The desktop around the program: screen, panel, foreground, the URL opener.
// Where the desktop has no panel (EWMH dock window), the panel calls do nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

namespace platform {

class Desktop {
  public:
    virtual ~Desktop() = default;
    // The primary screen's rectangle on the desktop: not at (0, 0) when another screen lies
    // left of it or above it. Empty when there is no screen.
    virtual Rect ScreenRect() = 0;
    // The primary screen's size in pixels.
    Size ScreenSize() {
        const Rect r = ScreenRect();
        return {r.right - r.left, r.bottom - r.top};
    }
    virtual int LogicalDpiY() = 0;
    // Opens the address with the desktop's URL opener; does not wait for it.
    virtual void OpenUrl(const std::string& url) = 0;

    // The desktop panel: its screen rectangle, or nothing when there is none.
    virtual std::optional<Rect> PanelRect() = 0;
    virtual void HidePanel() = 0;
    virtual void ShowPanel() = 0;
    // Shows the panel again if HidePanel hid it and nothing has shown it since.
    virtual void RestorePanel() = 0;
    virtual void MinimizeAll() = 0;

    // The desktop's active window (any program), 0 when none.
    virtual NativeHandle ForegroundWindow() = 0;
    virtual void RequestForeground(NativeHandle window) = 0;
    // Takes the foreground even from another program's window.
    virtual void ForceForeground(NativeHandle window) = 0;
};

}  // namespace platform
