// The desktop on the Windows shell: the screen, the taskbar window "Shell_traywnd", the
// shell's minimize-all command, the foreground and ShellExecute for the web site.
#include "platform/win32/windows_api.h"

#include "platform/desktop_factory.h"
#include "platform/win32/screen_scale.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

// The shell's command, sent to the taskbar, that minimizes every window.
constexpr WPARAM MinimizeAllCommand = 419;

constexpr int SkinDpi = 96;

// The taskbar: the top-level window of class "Shell_traywnd" with an empty title.
HWND Taskbar() { return FindWindowW(L"Shell_traywnd", L""); }

class Win32Desktop final : public Desktop {
  public:
    // The primary screen's top-left corner is the desktop's origin on Windows.
    Rect ScreenRect() override {
        return {0, 0, win32::ToSkin(GetSystemMetrics(SM_CXSCREEN)),
                win32::ToSkin(GetSystemMetrics(SM_CYSCREEN))};
    }

    // The DPI the pictures are drawn at, which the display fonts must follow: the skin's own
    // 96, since pictures are drawn in skin pixels and only shown larger (each pixel repeated
    // by the screen's whole factor). The screen's DPI (192 at 200 %, reported to the program
    // as it is DPI aware) would make the panel's texts too large for it.
    int LogicalDpiY() override { return SkinDpi; }

    void OpenUrl(const std::string& url) override {
        ShellExecuteW(nullptr, L"open", win32::Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    std::optional<Rect> PanelRect() override {
        HWND taskbar = Taskbar();
        RECT r{};
        if (!taskbar || !GetWindowRect(taskbar, &r)) return std::nullopt;
        return Rect{win32::ToSkin(r.left), win32::ToSkin(r.top), win32::ToSkin(r.right),
                    win32::ToSkin(r.bottom)};
    }

    void HidePanel() override {
        HWND taskbar = Taskbar();
        if (!taskbar || !IsWindowVisible(taskbar)) return;
        SetPanelShown(taskbar, false);
        hidden_ = taskbar;
    }

    void ShowPanel() override {
        if (HWND taskbar = Taskbar()) SetPanelShown(taskbar, true);
        hidden_ = nullptr;
    }

    void RestorePanel() override {
        if (hidden_ && IsWindow(hidden_) && !IsWindowVisible(hidden_)) SetPanelShown(hidden_, true);
        hidden_ = nullptr;
    }

    void MinimizeAll() override {
        if (HWND taskbar = Taskbar()) PostMessageW(taskbar, WM_COMMAND, MinimizeAllCommand, 0);
    }

    NativeHandle ForegroundWindow() override {
        return reinterpret_cast<NativeHandle>(GetForegroundWindow());
    }

    // A hidden window is never made the foreground: it would take the keyboard while nothing
    // of the program shows.
    void RequestForeground(NativeHandle window) override {
        HWND target = reinterpret_cast<HWND>(window);
        if (target && IsWindowVisible(target)) SetForegroundWindow(target);
    }

    // The system lets only the foreground's own thread hand the foreground on: attach our
    // input to that thread for the moment of the change.
    void ForceForeground(NativeHandle window) override {
        HWND target = reinterpret_cast<HWND>(window);
        if (!target || !IsWindowVisible(target)) return;
        HWND foreground = GetForegroundWindow();
        const DWORD ours = GetCurrentThreadId();
        const DWORD theirs = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
        const bool attached = theirs && theirs != ours && AttachThreadInput(theirs, ours, TRUE);
        SetForegroundWindow(target);
        BringWindowToTop(target);
        if (attached) AttachThreadInput(theirs, ours, FALSE);
    }

  private:
    // Only shown or hidden: the taskbar keeps its place, size and z-order.
    static void SetPanelShown(HWND taskbar, bool shown) {
        SetWindowPos(taskbar, nullptr, 0, 0, 0, 0,
                     (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND hidden_ = nullptr;
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop() { return std::make_unique<Win32Desktop>(); }

}  // namespace platform
