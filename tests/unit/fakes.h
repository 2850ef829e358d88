// Recording fakes of the platform services that need a display, a sound device or a user:
// the window layer, the media engine, the requesters, the desktop and the kernel. The
// picture store is always the real one. Extend by adding members; keep existing ones.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app.h"
#include "platform/desktop.h"
#include "platform/kernel.h"
#include "platform/media_engine.h"
#include "platform/picture_store.h"
#include "platform/requesters.h"
#include "platform/window_layer.h"

namespace platform {
// Numbers print as their value in a failing comparison.
template <typename Kind>
void PrintTo(const Number<Kind>& number, std::ostream* out) {
    *out << number.value;
}
}  // namespace platform

namespace fakes {

using namespace platform;

// A picture's number as the tables of cases write it (a skin picture's enumerator passes too).
constexpr int PictureNo(PictureNumber picture) { return picture.value; }

// Thrown by FakeKernel::EndProcess so a test can see that the program would end.
struct ProgramEnded : std::runtime_error {
    ProgramEnded() : std::runtime_error("EndProcess") {}
};

struct FakeControl {
    WindowNumber window{-1};
    int x = 0, y = 0, width = 0, height = 0;
    PictureNumber picture = NoPicture;
    bool shown = true;
    bool seekBar = false;
    int seekMin = 0, seekMax = 0, seekPos = 0;
    MessageHook hook;
};

struct FakeWindow {
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    WindowStyle style = WindowStyle::Transport;
    bool visible = false;
    bool minimized = false;
    BrushId background = NoBrush;
    MessageHook hook;
    std::vector<MenuItem> altEnterItems;
};

class FakeWindowLayer : public WindowLayer {
  public:
    std::map<WindowNumber, FakeWindow> windowsByNumber;
    std::map<ControlNumber, FakeControl> controls;
    std::deque<Event> queue;  // FetchEvent pops from here
    std::vector<std::string> log;
    bool failOpenWindow = false;

    // Pointer: screen position and per-window client answers (default: outside).
    Point cursor{-1000, -1000};
    std::map<WindowNumber, Point> pointerInClient;
    NativeHandle active = 0;
    std::map<int, bool> buttonDown;  // keyed by MouseButton value
    bool swapped = false;
    std::vector<bool> injected;  // true = down
    CursorShape cursorShape = CursorShape::Arrow;
    ControlNumber focused = NoControl;
    int releaseCaptureCalls = 0;
    int systemMoves = 0, systemResizes = 0;
    std::map<TimerId, std::function<void()>> timers;
    std::map<TimerId, int> timerPeriods;
    int repaints = 0;

    // Handles: windows are 1000 + number, controls 2000 + number; anything else is foreign.
    static NativeHandle HandleOfWindow(WindowNumber w) {
        return 1000 + static_cast<NativeHandle>(w.value);
    }
    static NativeHandle HandleOfControl(ControlNumber c) {
        return 2000 + static_cast<NativeHandle>(c.value);
    }
    NativeHandle underPointer = 0;  // what WindowFromPoint answers

    bool OpenWindow(WindowNumber window, int x, int y, int width, int height,
                    const std::string& title, WindowStyle style) override {
        log.push_back("OpenWindow " + std::to_string(window.value));
        if (failOpenWindow) return false;
        auto& w = windowsByNumber[window];
        w.x = x, w.y = y, w.width = width, w.height = height, w.title = title, w.style = style;
        return true;
    }
    void SetBackground(WindowNumber window, BrushId brush) override {
        if (auto* w = Win(window)) w->background = brush;
    }
    void FadeIn(WindowNumber window, int ms) override {
        log.push_back("FadeIn " + std::to_string(window.value) + " " + std::to_string(ms));
        if (auto* w = Win(window)) w->visible = true;
    }
    void ShowWindow(WindowNumber window) override {
        log.push_back("ShowWindow " + std::to_string(window.value));
        if (auto* w = Win(window)) w->visible = true, w->minimized = false;
    }
    void HideWindow(WindowNumber window) override {
        log.push_back("HideWindow " + std::to_string(window.value));
        if (auto* w = Win(window)) w->visible = false;
    }
    void MinimizeWindow(WindowNumber window) override {
        log.push_back("MinimizeWindow " + std::to_string(window.value));
        if (auto* w = Win(window)) w->minimized = true;
    }
    bool IsWindowVisible(WindowNumber window) override {
        auto* w = Win(window);
        return w && w->visible;
    }
    void SetClientGeometry(WindowNumber window, int x, int y, int width, int height) override {
        log.push_back("SetClientGeometry " + std::to_string(window.value) + " " +
                      std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                      "x" + std::to_string(height));
        if (auto* w = Win(window)) w->x = x, w->y = y, w->width = width, w->height = height;
    }
    Size ClientSize(WindowNumber window) override {
        auto* w = Win(window);
        return w ? Size{w->width, w->height} : Size{};
    }
    Rect WindowRect(WindowNumber window) override {
        auto* w = Win(window);
        return w ? Rect{w->x, w->y, w->x + w->width, w->y + w->height} : Rect{};
    }
    void RedrawWindow(WindowNumber window) override {
        log.push_back("RedrawWindow " + std::to_string(window.value));
    }
    void CloseWindow(WindowNumber window) override {
        log.push_back("CloseWindow " + std::to_string(window.value));
        windowsByNumber.erase(window);
    }
    void SetWindowHook(WindowNumber window, MessageHook hook) override {
        if (auto* w = Win(window)) w->hook = std::move(hook);
    }
    void RegisterAltEnter(WindowNumber window, MenuItem item) override {
        if (auto* w = Win(window)) w->altEnterItems.push_back(item);
    }
    void StartSystemMove(WindowNumber window) override {
        ++systemMoves;
        log.push_back("StartSystemMove " + std::to_string(window.value));
    }
    void StartSystemResize(WindowNumber window) override {
        ++systemResizes;
        log.push_back("StartSystemResize " + std::to_string(window.value));
    }
    std::map<WindowNumber, bool> fullScreenState;
    void SetFullScreenState(WindowNumber window, FullScreenState state) override {
        const bool on = state == FullScreenState::On;
        log.push_back(std::string("SetFullScreenState ") + std::to_string(window.value) +
                      (on ? " on" : " off"));
        fullScreenState[window] = on;
    }
    NativeHandle WindowHandle(WindowNumber window) override {
        return Win(window) ? HandleOfWindow(window) : 0;
    }

    void CreateImageControl(WindowNumber window, ControlNumber control, int x, int y, int width,
                            int height, PictureNumber picture) override {
        log.push_back("CreateImageControl " + std::to_string(control.value));
        auto& c = controls[control];
        c.window = window, c.x = x, c.y = y, c.width = width, c.height = height;
        c.picture = picture;
        if (picture != NoPicture && pictures) {
            c.width = pictures->Width(picture), c.height = pictures->Height(picture);
        }
    }
    void SetControlPicture(ControlNumber control, PictureNumber picture) override {
        auto* c = Ctl(control);
        if (!c) return;
        c->picture = picture;
        if (picture != NoPicture && pictures && pictures->Exists(picture)) {
            c->width = pictures->Width(picture), c->height = pictures->Height(picture);
        }
    }
    void CreateSeekBar(WindowNumber window, ControlNumber control, int x, int y, int width,
                       int height, const SeekBarBrushes& brushes) override {
        log.push_back("CreateSeekBar " + std::to_string(control.value));
        auto& c = controls[control];
        c.window = window, c.x = x, c.y = y, c.width = width, c.height = height;
        c.seekBar = true;
        seekBrushes = brushes;
    }
    SeekBarBrushes seekBrushes;
    void SetSeekBarRange(ControlNumber control, int minimum, int maximum) override {
        if (auto* c = Ctl(control)) c->seekMin = minimum, c->seekMax = maximum;
    }
    void SetSeekBarPosition(ControlNumber control, int position) override {
        if (auto* c = Ctl(control)) c->seekPos = position;
    }
    int SeekBarPosition(ControlNumber control) override {
        auto* c = Ctl(control);
        return c ? c->seekPos : 0;
    }
    void ShowControl(ControlNumber control, Visibility visibility) override {
        if (auto* c = Ctl(control)) c->shown = visibility == Visibility::Shown;
    }
    void MoveControl(ControlNumber control, int x, int y, int width, int height) override {
        if (auto* c = Ctl(control)) c->x = x, c->y = y, c->width = width, c->height = height;
    }
    bool ControlExists(ControlNumber control) override { return Ctl(control) != nullptr; }
    Rect ControlScreenRect(ControlNumber control) override {
        auto* c = Ctl(control);
        if (!c) return {};
        auto* w = Win(c->window);
        int ox = w ? w->x : 0, oy = w ? w->y : 0;
        return Rect{ox + c->x, oy + c->y, ox + c->x + c->width, oy + c->y + c->height};
    }
    Size ControlSize(ControlNumber control) override {
        auto* c = Ctl(control);
        return c ? Size{c->width, c->height} : Size{};
    }
    NativeHandle ControlHandle(ControlNumber control) override {
        return Ctl(control) ? HandleOfControl(control) : 0;
    }
    ControlNumber FocusedControl() override { return focused; }
    void SetControlHook(ControlNumber control, MessageHook hook) override {
        if (auto* c = Ctl(control)) c->hook = std::move(hook);
    }
    // What VideoOutputOf answers per control (nullptr when the test gave none).
    std::map<ControlNumber, VideoOutput*> videoOutputs;
    VideoOutput* VideoOutputOf(ControlNumber control) override {
        auto it = videoOutputs.find(control);
        return it == videoOutputs.end() ? nullptr : it->second;
    }
    void RepaintControl(ControlNumber) override { ++repaints; }

    Event FetchEvent() override {
        if (queue.empty()) return {};
        Event e = queue.front();
        queue.pop_front();
        return e;
    }
    int waits = 0;
    void WaitForWork() override { ++waits; }

    Point PointerInClient(WindowNumber window) override {
        auto it = pointerInClient.find(window);
        return it == pointerInClient.end() ? Point{-1, -1} : it->second;
    }
    Point CursorPos() override { return cursor; }
    std::function<NativeHandle(Point)> windowAt;  // when set, answers WindowFromPoint
    NativeHandle WindowFromPoint(Point p) override { return windowAt ? windowAt(p) : underPointer; }
    NativeHandle ActiveWindow() override { return active; }
    bool ButtonsSwapped() override { return swapped; }
    bool IsButtonDown(MouseButton b) override { return buttonDown[static_cast<int>(b)]; }
    void InjectLeftButton(ButtonMotion motion) override {
        injected.push_back(motion == ButtonMotion::Press);
    }
    void ReleaseCapture() override { ++releaseCaptureCalls; }
    void SetCursor(CursorShape shape) override { cursorShape = shape; }
    void StartTimer(WindowNumber window, TimerId id, int periodMs,
                    std::function<void()> cb) override {
        log.push_back("StartTimer " + std::to_string(window.value) + " " +
                      std::to_string(id.value));
        timers[id] = std::move(cb);
        timerPeriods[id] = periodMs;
    }
    // Drops waiting to be taken, oldest first; descriptions by control (not logged).
    std::deque<std::string> drops;
    struct Description {
        AccessibleRole role = AccessibleRole::Text;
        std::string name, description;
    };
    std::map<ControlNumber, Description> descriptions;
    std::string TakeDroppedFile() override {
        if (drops.empty()) return {};
        std::string path = drops.front();
        drops.pop_front();
        return path;
    }
    void DescribeControl(ControlNumber control, AccessibleRole role, const std::string& name,
                         const std::string& description) override {
        descriptions[control] = Description{role, name, description};
    }
    std::map<WindowNumber, std::string> windowNames;
    void DescribeWindow(WindowNumber window, const std::string& name) override {
        windowNames[window] = name;
    }
    // Presses of assistive technology waiting to be taken, oldest first.
    std::deque<ControlNumber> accessiblePresses;
    ControlNumber TakeAccessiblePress() override {
        if (accessiblePresses.empty()) return NoControl;
        const ControlNumber control = accessiblePresses.front();
        accessiblePresses.pop_front();
        return control;
    }

    FakeWindow* Win(WindowNumber n) {
        auto it = windowsByNumber.find(n);
        return it == windowsByNumber.end() ? nullptr : &it->second;
    }
    FakeControl* Ctl(ControlNumber n) {
        auto it = controls.find(n);
        return it == controls.end() ? nullptr : &it->second;
    }
    PictureNumber PictureOf(ControlNumber control) {
        auto* c = Ctl(control);
        return c ? c->picture : NoPicture;
    }

    PictureStore* pictures = nullptr;  // to size image controls like the real layer
};

// The kind of event the window layer reports for a code of the program's.
inline EventKind KindOf(minnow::EventCode code) {
    for (int k = 0; k <= static_cast<int>(EventKind::Activate); ++k) {
        if (minnow::CodeOf(static_cast<EventKind>(k)) == code) return static_cast<EventKind>(k);
    }
    return EventKind::None;
}

// An event as the window layer makes it: a window's own, or (item) a control's or a menu's.
inline Event EventOf(minnow::EventCode code, WindowNumber window, int item = 0) {
    Event e;
    e.kind = KindOf(code);
    e.window = window;
    if (e.kind == EventKind::Control) e.control = ControlNumber{item};
    if (e.kind == EventKind::Menu) e.menuItem = MenuItem{item};
    return e;
}
inline Event WheelEventOf(WindowNumber window, int notches) {
    Event e = EventOf(minnow::EventCode::MouseWheel, window);
    e.wheelNotches = notches;
    return e;
}
inline Event KeyEventOf(WindowNumber window, Key key) {
    Event e = EventOf(minnow::EventCode::KeyDown, window);
    e.key = key;
    return e;
}

// A media engine with a position the test moves by hand.
class FakeMediaEngine : public MediaEngine {
  public:
    std::vector<std::string> log;
    bool initialiseResult = true;
    bool loadResult = true;
    int lengthOnLoad = 250, rateOnLoad = 25, widthOnLoad = 320, heightOnLoad = 240;

    bool loaded = false;
    enum class Run { Stopped, Playing, Paused } run = Run::Stopped;
    int position = 0;
    int volume = -1;
    bool endOfStream = false;
    bool endsOnPause = false;  // the engine notices the end while pausing: stops, reports it
    VideoOutput* target = nullptr;
    Rect placement;

    bool Initialise() override { return initialiseResult; }
    bool Load(const std::string& path) override {
        log.push_back("Load " + path);
        if (!loadResult) return false;
        loaded = true, run = Run::Stopped, position = 0;
        return true;
    }
    void Free() override { log.push_back("Free"), loaded = false, run = Run::Stopped; }
    bool IsLoaded() const override { return loaded; }
    void Play(VideoOutput* t) override {
        log.push_back("Play");
        if (!loaded) return;
        target = t, run = Run::Playing, position = 0;
    }
    void Pause() override {
        log.push_back("Pause");
        if (loaded && run == Run::Playing) run = endsOnPause ? Run::Stopped : Run::Paused;
        if (endsOnPause) endOfStream = true, position = 0;
    }
    void Resume() override {
        log.push_back("Resume");
        if (loaded && run == Run::Paused) run = Run::Playing;
    }
    void Stop() override {
        log.push_back("Stop");
        if (loaded) run = Run::Stopped, position = 0;
    }
    void Seek(int frame) override {
        log.push_back("Seek " + std::to_string(frame));
        if (loaded) position = frame;
    }
    MediaState State() override {
        if (!loaded) return MediaState::Stopped;
        switch (run) {
            case Run::Playing:
                return MediaState::Playing;
            case Run::Paused:
                return MediaState::Paused;
            default:
                return MediaState::Stopped;
        }
    }
    int Position() override { return loaded && run != Run::Stopped ? position : 0; }
    int Length() override { return loaded ? lengthOnLoad : 0; }
    int FrameRate() override { return loaded ? rateOnLoad : 0; }
    bool settling = false;
    bool Settling() override { return settling; }
    bool TakeEndOfStream() override {
        bool e = endOfStream;
        endOfStream = false;
        return e;
    }
    void SetAudio(int v) override {
        log.push_back("SetAudio " + std::to_string(v));
        volume = v;
    }
    void PlaceVideo(int x, int y, int w, int h) override {
        log.push_back("PlaceVideo " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(w) + "x" + std::to_string(h));
        placement = Rect{x, y, x + w, y + h};
    }
    int PictureWidth() override { return loaded ? widthOnLoad : 0; }
    int PictureHeight() override { return loaded ? heightOnLoad : 0; }
};

class FakeRequesters : public Requesters {
  public:
    struct Box {
        std::string caption, text;
        BoxIcon icon;
    };
    std::vector<Box> boxes;
    std::deque<std::string> openAnswers;  // "" = cancel
    struct OpenCall {
        std::string title, initialFile, filters;
        int preselected;
    };
    std::vector<OpenCall> openCalls;
    std::function<void()> onBox;  // runs while a box is "open"

    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override {
        boxes.push_back({caption, text, icon});
        if (onBox) onBox();
    }
    std::string OpenFile(const std::string& title, const std::string& initialFile,
                         const std::string& filters, int preselected) override {
        openCalls.push_back({title, initialFile, filters, preselected});
        if (openAnswers.empty()) return "";
        std::string a = openAnswers.front();
        openAnswers.pop_front();
        return a;
    }
};

class FakeDesktop : public Desktop {
  public:
    Size screen{1280, 1024};
    Point screenOrigin{};  // the primary screen's top-left corner on the desktop
    int dpi = 96;
    std::vector<std::string> urls;
    std::optional<Rect> panel;  // none by default
    bool panelHidden = false;
    bool hiddenByUs = false;
    int minimizeAllCalls = 0;
    NativeHandle foreground = 0;
    std::vector<NativeHandle> requested, forced;

    Rect ScreenRect() override {
        return {screenOrigin.x, screenOrigin.y, screenOrigin.x + screen.width,
                screenOrigin.y + screen.height};
    }
    int LogicalDpiY() override { return dpi; }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    std::optional<Rect> PanelRect() override { return panel; }
    void HidePanel() override {
        if (panel) panelHidden = true, hiddenByUs = true;
    }
    void ShowPanel() override {
        if (panel) panelHidden = false, hiddenByUs = false;
    }
    void RestorePanel() override {
        if (hiddenByUs) ShowPanel();
    }
    void MinimizeAll() override { ++minimizeAllCalls; }
    NativeHandle ForegroundWindow() override { return foreground; }
    void RequestForeground(NativeHandle w) override { requested.push_back(w), foreground = w; }
    void ForceForeground(NativeHandle w) override { forced.push_back(w), foreground = w; }
};

class FakeKernel : public Kernel {
  public:
    std::string programPath = "/opt/minnow/bin/minnow";
    std::vector<int> sleeps;
    bool lockFree = true;
    std::string tempFolder = "/tmp/";
    std::map<std::string, std::vector<std::uint8_t>> files;
    bool writable = true;
    bool ownsExisting = true;  // whether a file already at a path counts as this user's
    int endCalls = 0;

    std::string ProgramPath() override { return programPath; }
    void Sleep(int ms) override { sleeps.push_back(ms); }
    std::vector<int> periods;  // SleepPeriod's, apart from the plain sleeps
    void SleepPeriod(int ms) override { periods.push_back(ms); }
    bool AcquireInstanceLock(const std::string&) override { return lockFree; }
    std::string TemporaryFolder() override { return tempFolder; }
    bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (!writable) return false;
        files[path].assign(bytes.begin(), bytes.end());
        return true;
    }
    bool OwnsFile(const std::string& path) override { return files.contains(path) || ownsExisting; }
    [[noreturn]] void EndProcess() override {
        ++endCalls;
        throw ProgramEnded();
    }
};

// Everything an operation of the player needs, wired together.
struct TestApp {
    FakeWindowLayer windows;
    PictureStore pictures;
    FakeMediaEngine media;
    FakeRequesters requesters;
    FakeDesktop desktop;
    FakeKernel kernel;
    minnow::App app{
        .platform = {.windows = windows,
                     .pictures = pictures,
                     .media = media,
                     .requesters = requesters,
                     .desktop = desktop,
                     .kernel = kernel},
    };
    TestApp() { windows.pictures = &pictures; }
};

}  // namespace fakes
