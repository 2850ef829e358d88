// The window layer on the Windows API.
//
// Every numbered window has a window class of its own, so that its background, the class
// brush (GCLP_HBRBACKGROUND), belongs to it alone. Picture controls are static bitmap
// controls (SS_BITMAP | SS_NOTIFY: they take part in hit testing and report clicks); the seek
// bar is the common track bar, custom-drawn with the owner's brushes. Our procedures replace
// a window's or control's procedure and keep the replaced one in the window property
// "OldProc". Events are fetched without waiting (PeekMessage) and translated into the layer's
// queue; Alt+Enter is an accelerator on each window. Files dropped from the shell arrive as
// WM_DROPFILES; buttons' names show as tooltips. Positions and sizes across the interface are
// in the skin's pixels; the screen's are win32::ScreenScale() times as many (screen_scale.h).
#include "platform/win32/windows_api.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/common/button_history.h"
#include "platform/common/event_queue.h"
#include "platform/media_engine.h"
#include "platform/win32/message_translation.h"
#include "platform/win32/native_objects.h"
#include "platform/win32/screen_scale.h"
#include "platform/win32/seek_bar_drawing.h"
#include "platform/win32/shell_drops.h"
#include "platform/win32/subclassing.h"
#include "platform/win32/tooltips.h"
#include "platform/win32/video_surface.h"
#include "platform/win32/wide_text.h"
#include "platform/window_layer_factory.h"

namespace platform {

namespace {

enum class ControlKind { Image, SeekBar };

struct TopWindow {
    WindowNumber number{-1};
    HWND hwnd = nullptr;
    std::wstring className;
    HACCEL accelerator = nullptr;
    MessageHook hook;
    HWND tooltips = nullptr;  // made with the first button name shown on this window
};

struct Control {
    ControlNumber number{-1};
    WindowNumber owner{-1};
    HWND hwnd = nullptr;
    ControlKind kind = ControlKind::Image;
    // Image controls: the picture shown and the picture's serial when it was set.
    PictureNumber picture = NoPicture;
    std::uint64_t pictureSerial = 0;
    MessageHook hook;
    bool pressed = false;
    bool dragged = false;
    POINT pressPoint{};
    // The seek bar: the left button went down on it and has not come up.
    bool dragging = false;
    std::unique_ptr<win32::VideoSurface> video;
    // The seek bar's brushes.
    SeekBarBrushes brushes;
    // What assistive technology is told, as last set.
    AccessibleRole role = AccessibleRole::Text;
    std::string name;
    std::string description;
    bool described = false;
};

class Win32WindowLayer;
Win32WindowLayer* layer = nullptr;  // the one layer; the system's callbacks reach it here

class Win32WindowLayer final : public WindowLayer {
  public:
    explicit Win32WindowLayer(PictureStore& pictures) : pictures_(pictures) { layer = this; }
    ~Win32WindowLayer() override {
        for (auto& [number, w] : windows_) {
            if (w.accelerator) DestroyAcceleratorTable(w.accelerator);
            DestroyWindow(w.hwnd);
        }
        layer = nullptr;
    }

    // --- windows -------------------------------------------------------------------------
    bool OpenWindow(WindowNumber window, int x, int y, int width, int height,
                    const std::string& title, WindowStyle style) override {
        if (windows_.count(window)) return false;
        HINSTANCE instance = GetModuleHandleW(nullptr);
        TopWindow entry;
        entry.number = window;
        entry.className = L"MinnowWindow" + std::to_wstring(window.value);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;  // the main loop reacts to double clicks
        wc.lpfnWndProc = &Win32WindowLayer::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = entry.className.c_str();
        // The program's icon (resource 1), for the taskbar button and the task switcher.
        wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
        // A borderless pop-up; the transport window has a taskbar button, the tool window none.
        const DWORD exStyle = style == WindowStyle::Tool ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
        const DWORD windowStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX;
        RECT frame = win32::ToScreen(RECT{x, y, x + width, y + height});
        AdjustWindowRectEx(&frame, windowStyle, FALSE, exStyle);
        entry.hwnd = CreateWindowExW(exStyle, entry.className.c_str(), win32::Widen(title).c_str(),
                                     windowStyle, frame.left, frame.top, frame.right - frame.left,
                                     frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
        if (!entry.hwnd) return false;
        DragAcceptFiles(entry.hwnd, TRUE);
        windowNumbers_[entry.hwnd] = window;
        windows_.emplace(window, std::move(entry));
        return true;
    }

    void SetBackground(WindowNumber window, BrushId brush) override {
        TopWindow* w = Window(window);
        if (!w) return;
        const auto* native =
            static_cast<const win32::NativeBrush*>(pictures_.NativeBrushImage(brush));
        SetClassLongPtrW(w->hwnd, GCLP_HBRBACKGROUND,
                         reinterpret_cast<LONG_PTR>(native ? native->brush : nullptr));
        ::RedrawWindow(w->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    void FadeIn(WindowNumber window, int ms) override {
        TopWindow* w = Window(window);
        if (!w) return;
        if (!AnimateWindow(w->hwnd, static_cast<DWORD>(ms), AW_BLEND))
            ::ShowWindow(w->hwnd, SW_SHOWNA);
        UpdateWindow(w->hwnd);
    }

    void ShowWindow(WindowNumber window) override {
        TopWindow* w = Window(window);
        if (!w) return;
        ::ShowWindow(w->hwnd, IsIconic(w->hwnd) ? SW_RESTORE : SW_SHOW);
    }
    void HideWindow(WindowNumber window) override {
        if (TopWindow* w = Window(window)) ::ShowWindow(w->hwnd, SW_HIDE);
    }
    void MinimizeWindow(WindowNumber window) override {
        if (TopWindow* w = Window(window)) ::ShowWindow(w->hwnd, SW_SHOWMINIMIZED);
    }
    bool IsWindowVisible(WindowNumber window) override {
        TopWindow* w = Window(window);
        return w && ::IsWindowVisible(w->hwnd);
    }
    void SetClientGeometry(WindowNumber window, int x, int y, int width, int height) override {
        if (TopWindow* w = Window(window))
            SetWindowPos(w->hwnd, nullptr, win32::ToScreen(x), win32::ToScreen(y),
                         win32::ToScreen(width), win32::ToScreen(height),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Size ClientSize(WindowNumber window) override {
        TopWindow* w = Window(window);
        RECT r{};
        if (!w || !GetClientRect(w->hwnd, &r)) return {};
        return SkinSize(r);
    }
    Rect WindowRect(WindowNumber window) override {
        TopWindow* w = Window(window);
        RECT r{};
        if (!w || !GetWindowRect(w->hwnd, &r)) return {};
        return SkinRect(r);
    }
    void RedrawWindow(WindowNumber window) override {
        if (TopWindow* w = Window(window))
            ::RedrawWindow(w->hwnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    void CloseWindow(WindowNumber window) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        for (auto c = controls_.begin(); c != controls_.end();) {
            if (c->second.owner == window) {
                controlNumbers_.erase(c->second.hwnd);
                c = controls_.erase(c);
            } else {
                ++c;
            }
        }
        windowNumbers_.erase(it->second.hwnd);
        if (it->second.accelerator) DestroyAcceleratorTable(it->second.accelerator);
        HWND hwnd = it->second.hwnd;
        windows_.erase(it);
        DestroyWindow(hwnd);  // its controls go with it
    }
    void SetWindowHook(WindowNumber window, MessageHook hook) override {
        TopWindow* w = Window(window);
        if (!w) return;
        const bool first = !w->hook;
        w->hook = std::move(hook);
        if (first) win32::Subclass(w->hwnd, &Win32WindowLayer::HookedWindowProc);
    }
    void RegisterAltEnter(WindowNumber window, MenuItem item) override {
        TopWindow* w = Window(window);
        if (!w) return;
        ACCEL accel{FALT | FVIRTKEY, VK_RETURN, static_cast<WORD>(item.value)};
        if (w->accelerator) DestroyAcceleratorTable(w->accelerator);
        w->accelerator = CreateAcceleratorTableW(&accel, 1);
    }
    // The system's move or size loop: a non-client press on the caption or the bottom-right
    // corner, which returns when the button is released.
    void StartSystemMove(WindowNumber window) override { RunSizeMove(window, HTCAPTION); }
    void StartSystemResize(WindowNumber window) override { RunSizeMove(window, HTBOTTOMRIGHT); }
    NativeHandle WindowHandle(WindowNumber window) override {
        TopWindow* w = Window(window);
        return w ? reinterpret_cast<NativeHandle>(w->hwnd) : 0;
    }
    void SetFullScreenState(WindowNumber window, FullScreenState state) override {
        if (TopWindow* w = Window(window))
            SetWindowPos(w->hwnd, state == FullScreenState::On ? HWND_TOPMOST : HWND_NOTOPMOST, 0,
                         0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // --- controls ------------------------------------------------------------------------
    void CreateImageControl(WindowNumber window, ControlNumber control, int x, int y, int width,
                            int height, PictureNumber picture) override {
        TopWindow* w = Window(window);
        if (!w || controls_.count(control)) return;
        HWND hwnd = CreateWindowExW(
            0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY,
            win32::ToScreen(x), win32::ToScreen(y), win32::ToScreen(width), win32::ToScreen(height),
            w->hwnd, reinterpret_cast<HMENU>(INT_PTR(control.value)), GetModuleHandleW(nullptr),
            nullptr);
        if (!hwnd) return;
        Control entry;
        entry.number = control;
        entry.owner = window;
        entry.hwnd = hwnd;
        entry.kind = ControlKind::Image;
        controls_.emplace(control, std::move(entry));
        controlNumbers_[hwnd] = control;
        win32::Subclass(hwnd, &Win32WindowLayer::ImageControlProc);
        if (picture != NoPicture) SetControlPicture(control, picture);
    }

    void SetControlPicture(ControlNumber control, PictureNumber picture) override {
        Control* c = Image(control);
        if (!c) return;
        const auto* native =
            static_cast<const win32::NativePicture*>(pictures_.NativeImage(picture));
        const std::uint64_t serial = native ? native->serial : 0;
        // The same picture with the same pixels, set again on every pass: nothing to repaint.
        if (picture == c->picture && serial == c->pictureSerial && serial != 0) return;
        c->picture = picture;
        c->pictureSerial = serial;
        // The static control takes the bitmap's size; its position stays.
        SendMessageW(c->hwnd, STM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(native ? native->bitmap : nullptr));
        if (native)
            SetWindowPos(c->hwnd, nullptr, 0, 0, win32::ToScreen(native->width),
                         win32::ToScreen(native->height),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(c->hwnd, nullptr, FALSE);
        UpdateWindow(c->hwnd);
    }

    void CreateSeekBar(WindowNumber window, ControlNumber control, int x, int y, int width,
                       int height, const SeekBarBrushes& brushes) override {
        TopWindow* w = Window(window);
        if (!w || controls_.count(control)) return;
        // Horizontal, tick marks at the lower edge (at the two ends of the range only).
        HWND hwnd = CreateWindowExW(
            0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTTOM,
            win32::ToScreen(x), win32::ToScreen(y), win32::ToScreen(width), win32::ToScreen(height),
            w->hwnd, reinterpret_cast<HMENU>(INT_PTR(control.value)), GetModuleHandleW(nullptr),
            nullptr);
        if (!hwnd) return;
        Control entry;
        entry.number = control;
        entry.owner = window;
        entry.hwnd = hwnd;
        entry.kind = ControlKind::SeekBar;
        entry.brushes = brushes;
        controls_.emplace(control, std::move(entry));
        controlNumbers_[hwnd] = control;
        win32::Subclass(hwnd, &Win32WindowLayer::SeekBarProc);
        SetSeekBarRange(control, 1, 10);
    }
    void SetSeekBarRange(ControlNumber control, int minimum, int maximum) override {
        if (Control* c = Bar(control)) {
            SendMessageW(c->hwnd, TBM_SETRANGEMIN, FALSE, minimum);
            SendMessageW(c->hwnd, TBM_SETRANGEMAX, TRUE, maximum);
        }
    }
    void SetSeekBarPosition(ControlNumber control, int position) override {
        // Raises no notification: only the user's changes do.
        if (Control* c = Bar(control)) SendMessageW(c->hwnd, TBM_SETPOS, TRUE, position);
    }
    int SeekBarPosition(ControlNumber control) override {
        Control* c = Bar(control);
        return c ? static_cast<int>(SendMessageW(c->hwnd, TBM_GETPOS, 0, 0)) : 0;
    }
    void ShowControl(ControlNumber control, Visibility visibility) override {
        if (Control* c = Find(control))
            ::ShowWindow(c->hwnd, visibility == Visibility::Shown ? SW_SHOWNA : SW_HIDE);
    }
    void MoveControl(ControlNumber control, int x, int y, int width, int height) override {
        if (Control* c = Find(control))
            MoveWindow(c->hwnd, win32::ToScreen(x), win32::ToScreen(y), win32::ToScreen(width),
                       win32::ToScreen(height), TRUE);
    }
    bool ControlExists(ControlNumber control) override { return Find(control) != nullptr; }
    Rect ControlScreenRect(ControlNumber control) override {
        Control* c = Find(control);
        RECT r{};
        if (!c || !GetWindowRect(c->hwnd, &r)) return {};
        return SkinRect(r);
    }
    Size ControlSize(ControlNumber control) override {
        Control* c = Find(control);
        RECT r{};
        if (!c || !GetClientRect(c->hwnd, &r)) return {};
        return SkinSize(r);
    }
    NativeHandle ControlHandle(ControlNumber control) override {
        Control* c = Find(control);
        return c ? reinterpret_cast<NativeHandle>(c->hwnd) : 0;
    }
    ControlNumber FocusedControl() override {
        auto it = controlNumbers_.find(GetFocus());
        return it == controlNumbers_.end() ? NoControl : it->second;
    }
    void SetControlHook(ControlNumber control, MessageHook hook) override {
        if (Control* c = Image(control)) c->hook = std::move(hook);
    }
    VideoOutput* VideoOutputOf(ControlNumber control) override {
        Control* c = Image(control);
        if (!c) return nullptr;
        if (!c->video) c->video = std::make_unique<win32::VideoSurface>(c->hwnd);
        return c->video.get();
    }
    void RepaintControl(ControlNumber control) override {
        Control* c = Find(control);
        if (!c) return;
        if (c->kind == ControlKind::Image) {
            if (!c->video || !c->video->TakeNewFrame()) return;
            InvalidateRect(c->hwnd, nullptr, FALSE);
            UpdateWindow(c->hwnd);
            return;
        }
        InvalidateRect(c->hwnd, nullptr, TRUE);
        UpdateWindow(c->hwnd);
    }

    // --- events --------------------------------------------------------------------------
    Event FetchEvent() override {
        MSG msg;
        while (queue_.Empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            RecordButton(msg);
            if (msg.message == WM_MOUSEMOVE) AskForLeave(msg.hwnd);
            HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            TopWindow* w = WindowOf(root);
            if (w && w->accelerator && TranslateAcceleratorW(root, w->accelerator, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return queue_.Pop();
    }
    // Input already in the thread's queue counts (MWMO_INPUTAVAILABLE), not only what comes
    // after the call; a timer due posts WM_TIMER, which QS_ALLINPUT includes. The next
    // FetchEvent dispatches what came.
    void WaitForWork() override {
        if (!queue_.Empty()) return;
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

    // --- pointer and input ---------------------------------------------------------------
    Point PointerInClient(WindowNumber window) override {
        TopWindow* w = Window(window);
        if (!w || !::IsWindowVisible(w->hwnd)) return {-1, -1};
        POINT p{};
        RECT r{};
        if (!GetCursorPos(&p) || !ScreenToClient(w->hwnd, &p) || !GetClientRect(w->hwnd, &r))
            return {-1, -1};
        if (p.x < 0 || p.y < 0 || p.x > r.right || p.y > r.bottom) return {-1, -1};
        p = win32::ToSkin(p);
        return {p.x, p.y};
    }
    // Where the press or release that IsButtonDown tells next happened, while one is
    // pending; else where the pointer is now.
    Point CursorPos() override {
        Point place;
        if (buttons_.PendingPlace(place)) return place;
        POINT p{};
        GetCursorPos(&p);
        p = win32::ToSkin(p);
        return {p.x, p.y};
    }
    NativeHandle WindowFromPoint(Point p) override {
        return reinterpret_cast<NativeHandle>(
            ::WindowFromPoint(POINT{win32::ToScreen(p.x), win32::ToScreen(p.y)}));
    }
    NativeHandle ActiveWindow() override {
        return reinterpret_cast<NativeHandle>(GetActiveWindow());
    }
    bool ButtonsSwapped() override { return GetSystemMetrics(SM_SWAPBUTTON) != 0; }
    // Each press and release on our windows once, in order; the state now when none is
    // pending.
    bool IsButtonDown(MouseButton button) override {
        const bool logicalLeft = (button == MouseButton::Left) != ButtonsSwapped();
        return buttons_.Next(logicalLeft ? MouseButton::Left : MouseButton::Right, HeldNow(button));
    }
    void InjectLeftButton(ButtonMotion motion) override {
        mouse_event(motion == ButtonMotion::Press ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, 0, 0,
                    0, 0);
    }
    void ReleaseCapture() override { ::ReleaseCapture(); }
    void SetCursor(CursorShape shape) override {
        switch (shape) {
            case CursorShape::Arrow:
                ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
                break;
            case CursorShape::Hand:
                ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
                break;
            case CursorShape::Hidden:
                ::SetCursor(nullptr);  // the empty cursor hides the pointer
                break;
        }
    }
    void StartTimer(WindowNumber window, TimerId id, int periodMs,
                    std::function<void()> callback) override {
        TopWindow* w = Window(window);
        if (!w) return;
        timers_[{w->hwnd, static_cast<UINT_PTR>(id.value)}] = std::move(callback);
        SetTimer(w->hwnd, static_cast<UINT_PTR>(id.value), static_cast<UINT>(periodMs),
                 &Win32WindowLayer::TimerProc);
    }

    // --- desktop integration -------------------------------------------------------------
    std::string TakeDroppedFile() override { return std::exchange(droppedFile_, std::string()); }

    // Buttons show their names as tooltips (a tooltip answers hit tests as transparent, so
    // WindowFromPoint looks through it); the seek bar's name is its window text, which the
    // system's accessibility reads. Picture controls carry no text of their own.
    void DescribeControl(ControlNumber control, AccessibleRole role, const std::string& name,
                         const std::string& description) override {
        Control* c = Find(control);
        if (!c) return;
        if (c->described && c->role == role && c->name == name && c->description == description)
            return;
        const bool wasButton = c->described && c->role == AccessibleRole::Button;
        c->role = role;
        c->name = name;
        c->description = description;
        c->described = true;
        if (c->kind == ControlKind::SeekBar) SetWindowTextW(c->hwnd, win32::Widen(name).c_str());
        if (role == AccessibleRole::Button || wasButton)
            SetToolTip(*c, role == AccessibleRole::Button);
    }
    // A window's text is its title: the system's accessibility reads that, and the video
    // window's stays empty.
    void DescribeWindow(WindowNumber, const std::string&) override {}
    // Picture controls offer assistive technology no press of their own here.
    ControlNumber TakeAccessiblePress() override { return NoControl; }

  private:
    // --- the system's callbacks ------------------------------------------------------------

    // The class procedure of every numbered window.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (layer) {
            LRESULT result = 0;
            if (layer->HandleWindowMessage(hwnd, message, wparam, lparam, result)) return result;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }

    // A window with a hook: the hook sees its mouse messages first; what it consumes does not
    // reach the window's own procedure, but is queued all the same.
    static LRESULT CALLBACK HookedWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
        if (layer && win32::IsHookedMouseMessage(message)) {
            TopWindow* w = layer->WindowOf(hwnd);
            if (w && w->hook) {
                MessageHook hook = w->hook;  // the hook may run a modal loop
                const WindowNumber number = w->number;
                if (hook(win32::MessageOf(message, wparam, lparam)) == HookResult::Consumed) {
                    if (message != WM_LBUTTONUP)
                        layer->Queue(win32::InputEventOf(number, message, wparam));
                    return 0;
                }
            }
        }
        return win32::PassOn(hwnd, message, wparam, lparam);
    }

    // Our procedure for picture controls: paints the picture (or the video) itself, holds the
    // mouse while the primary button is down on it, and lets the hook see its mouse messages.
    static LRESULT CALLBACK ImageControlProc(HWND hwnd, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
        Control* c = layer ? layer->ControlOf(hwnd) : nullptr;
        if (!c) return win32::PassOn(hwnd, message, wparam, lparam);
        switch (message) {
            case WM_ERASEBKGND:
                return 1;  // WM_PAINT covers the whole control
            case WM_PAINT:
                layer->PaintImageControl(*c);
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // The static control reports the click to its window (STN_CLICKED / STN_DBLCLK).
                c->pressed = true;
                c->dragged = false;
                c->pressPoint = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
                SetCapture(hwnd);
                layer->CallControlHook(hwnd, message, wparam, lparam);
                break;
            case WM_MOUSEMOVE: {
                const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
                if (c->pressed && !c->dragged &&
                    (std::abs(x - c->pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
                     std::abs(y - c->pressPoint.y) > GetSystemMetrics(SM_CYDRAG))) {
                    c->dragged = true;  // farther than the drag distance: let go of the mouse
                    if (GetCapture() == hwnd) ::ReleaseCapture();
                }
                const WindowNumber owner = c->owner;
                layer->CallControlHook(hwnd, message, wparam, lparam);
                layer->Queue(win32::InputEventOf(owner, message, wparam));
                break;
            }
            case WM_LBUTTONUP: {
                if (!c->pressed) break;
                c->pressed = false;
                if (GetCapture() == hwnd) ::ReleaseCapture();
                RECT r{};
                GetClientRect(hwnd, &r);
                const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
                // Once let go of, the release is the control's own only over it.
                if (!c->dragged || PtInRect(&r, at))
                    layer->CallControlHook(hwnd, message, wparam, lparam);
                break;
            }
            default:
                break;
        }
        return win32::PassOn(hwnd, message, wparam, lparam);
    }

    // Our procedure for the track bar: its pointer moves count as the window's, and the wheel
    // and every key but the bar's own go to the window.
    static LRESULT CALLBACK SeekBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        Control* c = layer ? layer->ControlOf(hwnd) : nullptr;
        if (!c) return win32::PassOn(hwnd, message, wparam, lparam);
        const WindowNumber owner = c->owner;
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // A press goes to the second under the pointer and drags the thumb from
                // there, as on every player (the system's track bar would page instead).
                SetFocus(hwnd);
                SetCapture(hwnd);
                c->dragging = true;
                MoveSeekBarByHand(*c, GET_X_LPARAM(lparam), true);
                return 0;
            case WM_LBUTTONUP:
                if (c->dragging) ::ReleaseCapture();
                c->dragging = false;
                return 0;
            case WM_CAPTURECHANGED:
                c->dragging = false;
                break;
            case WM_MOUSEMOVE:
                layer->Queue(win32::InputEventOf(owner, message, wparam));
                if (c->dragging && (wparam & MK_LBUTTON)) {
                    MoveSeekBarByHand(*c, GET_X_LPARAM(lparam), false);
                    return 0;
                }
                break;
            case WM_PAINT:
                // The system's track bar invalidates only its own thumb's rectangle; ours is
                // wider: the whole bar is painted every time.
                InvalidateRect(hwnd, nullptr, FALSE);
                break;
            case WM_MOUSEWHEEL:
                layer->Queue(win32::InputEventOf(owner, message, wparam));
                return 0;
            case WM_KEYDOWN:
                if (!IsSeekBarKey(wparam)) {
                    layer->Queue(win32::InputEventOf(owner, message, wparam));
                    return 0;
                }
                break;
            default:
                break;
        }
        return win32::PassOn(hwnd, message, wparam, lparam);
    }

    // The value under x, reported to the owner as the track bar reports a drag of its thumb;
    // a move that changes nothing reports nothing, a press always does.
    static void MoveSeekBarByHand(Control& c, int x, bool press) {
        const int value = win32::SeekBarValueAt(c.hwnd, x);
        const int before = static_cast<int>(SendMessageW(c.hwnd, TBM_GETPOS, 0, 0));
        if (value == before && !press) return;
        if (value != before) SendMessageW(c.hwnd, TBM_SETPOS, TRUE, value);
        SendMessageW(GetParent(c.hwnd), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, value),
                     reinterpret_cast<LPARAM>(c.hwnd));
    }

    static void CALLBACK TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
        if (!layer) return;
        auto it = layer->timers_.find({hwnd, id});
        if (it != layer->timers_.end() && it->second) {
            auto callback = it->second;  // a callback may start or replace timers
            callback();
        }
    }

    static bool IsSeekBarKey(WPARAM key) {
        switch (key) {
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END:
                return true;
            default:
                return false;
        }
    }

    // --- messages of the numbered windows --------------------------------------------------

    bool HandleWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                             LRESULT& result) {
        TopWindow* w = WindowOf(hwnd);
        if (!w) return false;
        const WindowNumber number = w->number;
        switch (message) {
            case WM_CLOSE:
                // Closing is the program's decision: report the request, keep the window.
                Queue(win32::EventOf(number, EventKind::Close));
                result = 0;
                return true;
            case WM_SIZE:
                if (wparam != SIZE_MINIMIZED) Queue(win32::EventOf(number, EventKind::Size));
                return false;
            case WM_ACTIVATE:
                if (LOWORD(wparam) != WA_INACTIVE)
                    Queue(win32::EventOf(number, EventKind::Activate));
                return false;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_MOUSEMOVE:
            case WM_MOUSEWHEEL:
            case WM_KEYDOWN:
                Queue(win32::InputEventOf(number, message, wparam));
                return false;
            case WM_DROPFILES:
                if (std::string path =
                        win32::TakeDroppedFile(hwnd, reinterpret_cast<HDROP>(wparam));
                    !path.empty())
                    droppedFile_ = std::move(path);
                result = 0;
                return true;
            case WM_COMMAND:
                return HandleCommand(number, wparam, lparam, result);
            case WM_HSCROLL:
                if (Control* c = ControlOf(reinterpret_cast<HWND>(lparam))) {
                    Queue(win32::ControlEventOf(number, c->number));
                    result = 0;
                    return true;
                }
                return false;
            case WM_NOTIFY:
                return HandleNotify(lparam, result);
            case WM_CTLCOLORSTATIC:
                return HandleStaticColour(reinterpret_cast<HDC>(wparam),
                                          reinterpret_cast<HWND>(lparam), result);
            default:
                return false;
        }
    }

    bool HandleCommand(WindowNumber window, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        const WORD code = HIWORD(wparam);
        if (lparam == 0 && code == 1) {  // from an accelerator
            Queue(win32::MenuEventOf(window, MenuItem{LOWORD(wparam)}));
            result = 0;
            return true;
        }
        Control* c = ControlOf(reinterpret_cast<HWND>(lparam));
        if (c && (code == STN_CLICKED || code == STN_DBLCLK)) {
            Queue(win32::ControlEventOf(window, c->number));
            result = 0;
            return true;
        }
        return false;
    }

    // The track bar's custom draw and its background: the seek bar's brushes.
    bool HandleNotify(LPARAM lparam, LRESULT& result) {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (!header || header->code != static_cast<UINT>(NM_CUSTOMDRAW)) return false;
        Control* c = ControlOf(header->hwndFrom);
        if (!c || c->kind != ControlKind::SeekBar) return false;
        return win32::DrawSeekBarPart(*reinterpret_cast<const NMCUSTOMDRAW*>(lparam), c->hwnd,
                                      c->brushes, pictures_, result);
    }
    bool HandleStaticColour(HDC dc, HWND child, LRESULT& result) {
        Control* c = ControlOf(child);
        if (!c || c->kind != ControlKind::SeekBar) return false;
        return win32::SeekBarBackground(dc, c->brushes, pictures_, result);
    }

    // Adds, renames or (shown = false) removes the control's tooltip.
    void SetToolTip(Control& c, bool shown) {
        if (TopWindow* owner = Window(c.owner))
            win32::SetToolTip(owner->hwnd, owner->tooltips, c.hwnd, c.name, shown);
    }

    // --- painting ----------------------------------------------------------------------------

    void PaintImageControl(Control& c) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(c.hwnd, &ps);
        RECT client{};
        GetClientRect(c.hwnd, &client);
        const auto* picture =
            static_cast<const win32::NativePicture*>(pictures_.NativeImage(c.picture));
        if (c.video && c.video->HasFrame()) {
            c.video->Paint(dc, client);
        } else {
            // Where no picture covers the control, the window's background shows.
            PaintOwnerBackground(c, dc, client);
            if (picture) {
                HDC source = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(source, picture->bitmap);
                // Each pixel repeated, never blended with its neighbours.
                SetStretchBltMode(dc, COLORONCOLOR);
                StretchBlt(dc, 0, 0, win32::ToScreen(picture->width),
                           win32::ToScreen(picture->height), source, 0, 0, picture->width,
                           picture->height, SRCCOPY);
                SelectObject(source, old);
                DeleteDC(source);
            }
        }
        EndPaint(c.hwnd, &ps);
    }

    // The owner's class brush, aligned with the owner's client origin.
    void PaintOwnerBackground(const Control& c, HDC dc, const RECT& client) {
        TopWindow* owner = Window(c.owner);
        if (!owner) return;
        auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(owner->hwnd, GCLP_HBRBACKGROUND));
        if (!brush) return;
        POINT origin{0, 0};
        MapWindowPoints(c.hwnd, owner->hwnd, &origin, 1);
        SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
        FillRect(dc, &client, brush);
        SetBrushOrgEx(dc, 0, 0, nullptr);
    }

    // --- bookkeeping -------------------------------------------------------------------------

    static Size SkinSize(const RECT& r) {
        return {win32::ToSkin(r.right - r.left), win32::ToSkin(r.bottom - r.top)};
    }
    static Rect SkinRect(const RECT& r) {
        return {win32::ToSkin(r.left), win32::ToSkin(r.top), win32::ToSkin(r.right),
                win32::ToSkin(r.bottom)};
    }

    void Queue(const Event& event) { queue_.Push(event); }

    // WM_LBUTTONDBLCLK comes to the hook as the press it is.
    void CallControlHook(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        Control* c = ControlOf(hwnd);
        if (!c || !c->hook) return;
        MessageHook hook = c->hook;
        hook(win32::MessageOf(message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message, wparam,
                              lparam));
    }

    void RunSizeMove(WindowNumber window, WPARAM hitTest) {
        TopWindow* w = Window(window);
        if (!w) return;
        // A tap that is over before its press is read must not start a move that would follow
        // the pointer until the next click.
        const bool swapped = ButtonsSwapped();
        if (!HeldNow(swapped ? MouseButton::Right : MouseButton::Left)) return;
        ::ReleaseCapture();
        SendMessageW(w->hwnd, WM_NCLBUTTONDOWN, hitTest, 0);
    }

    // The physical button, over any window.
    static bool HeldNow(MouseButton button) {
        return (GetAsyncKeyState(button == MouseButton::Left ? VK_LBUTTON : VK_RBUTTON) & 0x8000) !=
               0;
    }

    // The pointer leaving a window of ours posts WM_MOUSELEAVE: a loop waiting for work
    // wakes to tell the leave, as no other message would come.
    static void AskForLeave(HWND hwnd) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
    }
    // Presses on our windows only: one that closes a box must not reach the window below it
    // as a click. Releases come where their press went (the control holding the mouse).
    void RecordButton(const MSG& msg) {
        bool left = false, down = false;
        switch (msg.message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                left = down = true;
                break;
            case WM_LBUTTONUP:
                left = true;
                break;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONDBLCLK:
                down = true;
                break;
            case WM_RBUTTONUP:
                break;
            default:
                return;
        }
        if (!WindowOf(GetAncestor(msg.hwnd, GA_ROOT))) return;
        const POINT at = win32::ToSkin(msg.pt);
        buttons_.Record(left ? MouseButton::Left : MouseButton::Right, down, Point{at.x, at.y});
    }

    // The entry of the key in one of the registries; nullptr when there is none.
    template <typename Map>
    static auto* Lookup(Map& map, const typename Map::key_type& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    TopWindow* Window(WindowNumber number) { return Lookup(windows_, number); }
    TopWindow* WindowOf(HWND hwnd) {
        const WindowNumber* number = Lookup(windowNumbers_, hwnd);
        return number ? Window(*number) : nullptr;
    }
    Control* Find(ControlNumber number) { return Lookup(controls_, number); }
    Control* ControlOf(HWND hwnd) {
        const ControlNumber* number = Lookup(controlNumbers_, hwnd);
        return number ? Find(*number) : nullptr;
    }
    Control* Image(ControlNumber number) {
        Control* c = Find(number);
        return c && c->kind == ControlKind::Image ? c : nullptr;
    }
    Control* Bar(ControlNumber number) {
        Control* c = Find(number);
        return c && c->kind == ControlKind::SeekBar ? c : nullptr;
    }

    PictureStore& pictures_;
    std::map<WindowNumber, TopWindow> windows_;
    std::map<HWND, WindowNumber> windowNumbers_;
    std::map<ControlNumber, Control> controls_;
    std::map<HWND, ControlNumber> controlNumbers_;
    std::map<std::pair<HWND, UINT_PTR>, std::function<void()>> timers_;
    EventQueue queue_;
    std::string droppedFile_;
    ButtonHistory buttons_;
};

}  // namespace

std::unique_ptr<WindowLayer> MakeWindowLayer(PictureStore& pictures) {
    return std::make_unique<Win32WindowLayer>(pictures);
}

}  // namespace platform
