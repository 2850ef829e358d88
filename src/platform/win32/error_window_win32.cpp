// The run-time error dialog's window on the Windows API: a captioned window with an error
// icon, static text, a read-only report box and flat buttons, and its own message wait.
//
// While it waits, the program's other windows get no input and no timer ticks (their messages
// are dropped, not their windows disabled, so that a close request for any of them still
// reaches the wait and counts); they go on painting.
#include "platform/win32/windows_api.h"

#include <map>
#include <optional>

#include "platform/error_window.h"
#include "platform/fault_trap.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr wchar_t ClassName[] = L"MinnowErrorWindow";
// How often the wait wakes up to tell the fault trap's watchdog that it is alive.
constexpr DWORD AliveTickMs = 100;
// How long after it appears the window starts taking activation.
constexpr ULONGLONG ActivationDelayMs = 500;

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_TIMER;
}

bool IsCloseRequest(const MSG& msg) {
    return msg.message == WM_CLOSE ||
           (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE);
}

// "\n" alone becomes "\r\n", as the edit and static controls break lines only there.
std::wstring WithCrLf(const std::string& text) {
    std::wstring wide = win32::Widen(text);
    std::wstring out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) out += L'\r';
        out += wide[i];
    }
    return out;
}

class Win32ErrorWindow final : public ErrorWindow {
  public:
    // The window class and the font are had while the program is healthy.
    Win32ErrorWindow() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Win32ErrorWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = ClassName;
        RegisterClassExW(&wc);
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }

    bool Open(int /*window*/, int width, int height, const std::string& title) override {
        const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        const int w = frame.right - frame.left;
        const int h = frame.bottom - frame.top;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        ReleaseCapture();
        hwnd_ = CreateWindowExW(WS_EX_NOACTIVATE, ClassName, win32::Widen(title).c_str(), style, x,
                                y, w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return hwnd_ != nullptr;
    }

    bool CanHoldControls() override { return hwnd_ != nullptr; }

    void CreateErrorIcon(int control, int x, int y, int width, int height) override {
        HWND icon = Child(control, L"STATIC", L"", SS_ICON, x, y, width, height);
        if (icon)
            SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)),
                         0);
    }

    void CreateText(int control, int x, int y, int width, int height,
                    const std::string& text) override {
        Child(control, L"STATIC", WithCrLf(text).c_str(), SS_LEFT, x, y, width, height);
    }

    void CreateReportBox(int control, int x, int y, int width, int height,
                         const std::string& text) override {
        HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", WithCrLf(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                       ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                                   x, y, width, height, hwnd_, nullptr, nullptr, nullptr);
        Keep(control, box);
    }

    void SetButtonFaceBackground(int /*control*/) override {}  // the class brush is button face

    void CreateFlatButton(int control, int x, int y, int width, int height,
                          const std::string& caption) override {
        Child(control, L"BUTTON", win32::Widen(caption).c_str(),
              BS_PUSHBUTTON | BS_FLAT | WS_TABSTOP, x, y, width, height);
    }

    void EnableControl(int control, ControlState state) override {
        auto it = controls_.find(control);
        if (it != controls_.end()) EnableWindow(it->second, state == ControlState::Enabled);
    }

    void ShowTopmostWithoutActivating() override {
        if (!hwnd_) return;
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        shownAt_ = GetTickCount64();
    }

    ErrorWindowEvent WaitEvent() override {
        pending_.reset();
        while (!pending_) {
            FaultHandlerAlive();
            AllowActivationOnceShown();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, AliveTickMs, QS_ALLINPUT);
            MSG msg;
            while (!pending_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) Handle(msg);
        }
        return *pending_;
    }

  private:
    // The window is made unable to take the focus, so that the window manager gives it none
    // when it appears; once it is up, the user may activate it (for its keyboard mnemonics).
    void AllowActivationOnceShown() {
        if (shownAt_ == 0 || GetTickCount64() - shownAt_ < ActivationDelayMs) return;
        shownAt_ = 0;
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE,
                          GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~WS_EX_NOACTIVATE);
    }

    bool IsOurs(HWND window) const { return window == hwnd_ || IsChild(hwnd_, window); }

    // A close request for any window counts; input and timer ticks for the others are dropped.
    void Handle(MSG& msg) {
        if (msg.hwnd && IsCloseRequest(msg)) {
            pending_ = ErrorWindowEvent{ErrorWindowEvent::Kind::CloseRequest, -1};
            return;
        }
        if (IsInput(msg.message) && !IsOurs(msg.hwnd)) return;
        if (IsDialogMessageW(hwnd_, &msg)) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<Win32ErrorWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_CLOSE) {
            self->pending_ = ErrorWindowEvent{ErrorWindowEvent::Kind::CloseRequest, -1};
            return 0;
        }
        if (self && message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
            for (const auto& [number, control] : self->controls_) {
                if (control == reinterpret_cast<HWND>(lparam)) {
                    self->pending_ = ErrorWindowEvent{ErrorWindowEvent::Kind::ControlClick, number};
                    return 0;
                }
            }
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }

    HWND Child(int control, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y,
               int width, int height) {
        if (!hwnd_) return nullptr;
        HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                     height, hwnd_, nullptr, nullptr, nullptr);
        Keep(control, child);
        return child;
    }

    void Keep(int control, HWND child) {
        if (!child) return;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        controls_[control] = child;
    }

    HWND hwnd_ = nullptr;
    ULONGLONG shownAt_ = 0;  // while not 0, the window still refuses activation
    HFONT font_ = nullptr;
    std::map<int, HWND> controls_;
    std::optional<ErrorWindowEvent> pending_;
};

}  // namespace

std::unique_ptr<ErrorWindow> MakeErrorWindow() { return std::make_unique<Win32ErrorWindow>(); }

}  // namespace platform
