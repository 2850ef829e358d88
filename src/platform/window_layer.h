// The window and control layer: numbered top-level windows and controls, one event queue.
//
// Windows and controls are identified by the caller's numbers; control numbers are unique
// across windows. Every call on a number that does not exist is ignored (queries return 0,
// an empty rectangle or NativeHandle 0). Everything runs on the one UI thread; callbacks
// (timers, message hooks) run inside FetchEvent or inside the call that caused
// them, never on another thread.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace platform {

class VideoOutput;

// What an event or a message is.
enum class EventKind {
    None,         // nothing was pending
    Size,         // the window's client area changed size (not on minimizing)
    Close,        // the user asks to close the window; it stays open
    Key,          // a key went down; key says which
    PointerMove,  // the pointer moved over the window or one of its controls
    ButtonDown,   // the primary button went down
    ButtonUp,     // the primary button went up
    DoubleClick,  // the primary button's second press of a double click
    Wheel,        // the wheel turned; wheelNotches says how far
    Control,      // a control reports the user's action; control says which
    Menu,         // a menu item or shortcut; menuItem says which
    Activate,     // the window became the active one
};

// The keys the layer names; every other key is Other.
enum class Key { Other, Space };

// The mouse buttons held while a pointer message was made.
struct HeldButtons {
    bool left = false;
    bool right = false;
    bool operator==(const HeldButtons&) const = default;
};

// One translated event of a top-level window (or of one of its controls, reported as the
// window's). Fields that do not belong to the kind keep their defaults.
struct Event {
    EventKind kind = EventKind::None;
    WindowNumber window{-1};
    ControlNumber control{0};  // Control
    MenuItem menuItem{0};      // Menu
    Key key = Key::Other;      // Key
    int wheelNotches = 0;      // Wheel: whole notches, positive turned away from the user
    HeldButtons held;          // PointerMove, ButtonDown, DoubleClick, Wheel
};

// A mouse message handed to a window or control hook before the event is queued: one of
// PointerMove, ButtonDown, ButtonUp, DoubleClick.
struct Message {
    EventKind kind = EventKind::None;
    HeldButtons held;  // the buttons held as the message was made (after a ButtonUp: without it)
    Point client;      // position in the receiver's client coordinates
};

enum class HookResult { PassOn, Consumed };
using MessageHook = std::function<HookResult(const Message&)>;

enum class WindowStyle {
    Transport,  // borderless pop-up with a taskbar entry
    Tool,       // borderless pop-up without a taskbar entry
};

enum class CursorShape { Arrow, Hand, Hidden };
enum class Visibility { Hidden, Shown };
enum class FullScreenState { Off, On };
enum class ButtonMotion { Release, Press };
// What assistive technology is told a control is.
enum class AccessibleRole { Button, Slider, Text, Picture };
enum class MouseButton { Left = 1, Right = 2 };

struct SeekBarBrushes {
    BrushId thumb = NoBrush;    // thumb and tick marks
    BrushId channel = NoBrush;  // the channel
    BrushId back = NoBrush;     // the background, from the control's client origin
};

class WindowLayer {
  public:
    virtual ~WindowLayer() = default;

    // --- windows -------------------------------------------------------------------------
    // Opens a hidden top-level window with the given client rectangle. Returns false when it
    // cannot be created; the number is then unknown to the layer.
    virtual bool OpenWindow(WindowNumber window, int x, int y, int width, int height,
                            const std::string& title, WindowStyle style) = 0;
    // Replaces the window's background: the brush's picture tiled from the client origin.
    // The layer keeps no reference to an earlier brush; the caller frees it.
    virtual void SetBackground(WindowNumber window, BrushId brush) = 0;
    // Shows the window with its opacity stepped from 0 to 1 over ms; blocks for ms.
    virtual void FadeIn(WindowNumber window, int ms) = 0;
    virtual void ShowWindow(WindowNumber window) = 0;
    virtual void HideWindow(WindowNumber window) = 0;
    virtual void MinimizeWindow(WindowNumber window) = 0;
    virtual bool IsWindowVisible(WindowNumber window) = 0;
    // Moves the window so that its client area has this screen rectangle.
    virtual void SetClientGeometry(WindowNumber window, int x, int y, int width, int height) = 0;
    virtual Size ClientSize(WindowNumber window) = 0;
    virtual Rect WindowRect(WindowNumber window) = 0;  // screen coordinates
    // Repaints the whole window, background first, before returning.
    virtual void RedrawWindow(WindowNumber window) = 0;
    virtual void CloseWindow(WindowNumber window) = 0;
    // The hook sees every mouse message of the window's own surface (not its controls)
    // before its event is queued; Consumed stops the toolkit's own handling only, the event
    // is queued either way. A ButtonUp is the hook's alone: no event is queued for it (the
    // loop reads releases through IsButtonDown).
    virtual void SetWindowHook(WindowNumber window, MessageHook hook) = 0;
    // Registers Alt+Enter on the window: it queues a Menu event with this item.
    virtual void RegisterAltEnter(WindowNumber window, MenuItem item) = 0;
    // Runs the window manager's move (caption) or bottom-right size loop and returns when
    // the button is released; at once when it is already up. Falls back to a manual loop
    // when the window manager refuses.
    virtual void StartSystemMove(WindowNumber window) = 0;
    virtual void StartSystemResize(WindowNumber window) = 0;
    virtual NativeHandle WindowHandle(WindowNumber window) = 0;
    // Asks the window manager to show the window above every panel (On) or as a plain
    // window again (Off); the geometry set with SetClientGeometry stays the caller's.
    virtual void SetFullScreenState(WindowNumber window, FullScreenState state) = 0;

    // --- controls ------------------------------------------------------------------------
    // An image control draws its picture unscaled at 0,0 and takes the picture's size; with
    // NoPicture it keeps w x h and draws nothing (the window's background shows).
    virtual void CreateImageControl(WindowNumber window, ControlNumber control, int x, int y,
                                    int width, int height, PictureNumber picture) = 0;
    // Sets the picture (resizing the control to it) and repaints at once.
    virtual void SetControlPicture(ControlNumber control, PictureNumber picture) = 0;
    // The track bar: range, position, tick marks at both ends; user changes queue
    // a Control event for the control; SetSeekBarPosition raises nothing.
    virtual void CreateSeekBar(WindowNumber window, ControlNumber control, int x, int y, int width,
                               int height, const SeekBarBrushes& brushes) = 0;
    virtual void SetSeekBarRange(ControlNumber control, int minimum, int maximum) = 0;
    virtual void SetSeekBarPosition(ControlNumber control, int position) = 0;
    virtual int SeekBarPosition(ControlNumber control) = 0;
    virtual void ShowControl(ControlNumber control, Visibility visibility) = 0;
    virtual void MoveControl(ControlNumber control, int x, int y, int width, int height) = 0;
    virtual bool ControlExists(ControlNumber control) = 0;
    virtual Rect ControlScreenRect(ControlNumber control) = 0;
    virtual Size ControlSize(ControlNumber control) = 0;
    virtual NativeHandle ControlHandle(ControlNumber control) = 0;
    virtual ControlNumber FocusedControl() = 0;  // NoControl for none
    // The hook sees the control's mouse messages (button down and up, moves); the control
    // holds the mouse while the primary button is down on it.
    virtual void SetControlHook(ControlNumber control, MessageHook hook) = 0;
    // The video surface of an image control, for the media engine to draw into.
    virtual VideoOutput* VideoOutputOf(ControlNumber control) = 0;
    // Invalidates the control and repaints what is invalid in its window at once.
    virtual void RepaintControl(ControlNumber control) = 0;

    // --- events --------------------------------------------------------------------------
    // Dispatches pending toolkit work once and returns at most one queued event, or one of
    // kind None. Never waits. Pointer moves and control reports queued one after another for
    // the same window and control come as one, the latest.
    virtual Event FetchEvent() = 0;
    // Blocks until the toolkit has work: input on one of the windows (the pointer entering or
    // leaving one included), a timer due, a request from the desktop, a new video frame, a
    // fault to report; what came is dispatched here or by the next FetchEvent. Returns at
    // once when an event is queued already. The toolkit's timers bound the wait; nothing else
    // does.
    virtual void WaitForWork() = 0;

    // --- pointer and input ---------------------------------------------------------------
    // Pointer in the window's client coordinates; x and y are -1 when the pointer is outside
    // (the right and bottom edge, x == width and y == height, count as inside).
    virtual Point PointerInClient(WindowNumber window) = 0;
    // Screen coordinates: where the press or release that IsButtonDown reports next took
    // place while one is pending, else where the pointer is now.
    virtual Point CursorPos() = 0;
    virtual NativeHandle WindowFromPoint(Point p) = 0;  // deepest window, ours or not
    virtual NativeHandle ActiveWindow() = 0;            // our active window, 0 if none
    virtual bool ButtonsSwapped() = 0;
    // The physical button's state, over any window. Presses and releases on our windows
    // that the caller has not yet been told of come first, one per call and in order (for
    // a short while): a tap that is over within one poll, or a release and the next press
    // between two polls, still reach a caller that polls.
    virtual bool IsButtonDown(MouseButton button) = 0;
    // A press or release of the left button at the pointer, as if by the user.
    virtual void InjectLeftButton(ButtonMotion motion) = 0;
    virtual void ReleaseCapture() = 0;
    // The pointer's shape over our windows, until the next call; other windows (boxes,
    // dialogs) keep their own.
    virtual void SetCursor(CursorShape shape) = 0;
    // A repeating timer attached to a window; the callback runs inside FetchEvent.
    virtual void StartTimer(WindowNumber window, TimerId id, int periodMs,
                            std::function<void()> callback) = 0;

    // --- desktop integration -------------------------------------------------------------
    // The file dropped last on one of the windows since the previous call, as a local path
    // (UTF-8) of an existing entry that is not a folder; "" when there is none. Of a drop of
    // several files only the first local one counts; drops without a local file are refused,
    // and so is every drop while a modal box or dialog is up. Nothing else happens on a drop:
    // acting on it is the caller's.
    virtual std::string TakeDroppedFile() = 0;
    // What assistive technology reads of a control: its role and name, and a description of
    // what it is (for a text, whose name is the text shown). A Button also shows its name as
    // a tooltip once the pointer rests on it; the tooltip changes no picture and is no window
    // of the layer's (WindowFromPoint looks through it). A Slider's value is the seek bar's
    // position. Setting what is already set costs a comparison.
    virtual void DescribeControl(ControlNumber control, AccessibleRole role,
                                 const std::string& name, const std::string& description) = 0;
    // The name assistive technology reads for a window; its title stays as it is.
    virtual void DescribeWindow(WindowNumber window, const std::string& name) = 0;
    // The Button whose press action assistive technology ran, the oldest first since the
    // previous call; NoControl when there is none. Nothing else happens on such a press (no
    // picture changes, no message reaches a hook): acting on it as on a click is the
    // caller's.
    virtual ControlNumber TakeAccessiblePress() = 0;
};

}  // namespace platform
