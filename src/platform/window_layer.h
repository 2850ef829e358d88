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

// One translated event. code is an EventCode value; window is the number of the top-level
// window it belongs to; item is the control or menu item of ControlEvent / MenuEvent;
// wparam is the raw message's first parameter (key code, wheel delta in the high word,
// button flags for mouse messages: 1 = primary held).
struct Event {
    int code = 0;
    int window = -1;
    int item = 0;
    std::uint32_t wparam = 0;
};

// A raw message handed to a window or control hook before the event is queued.
struct Message {
    int code = 0;  // EventCode value: 513 button down, 514 button up, 512 move, ...
    std::uint32_t wparam = 0;
    Point client;  // position in the receiver's client coordinates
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
enum class AccessibleRole { Button, Slider, Text };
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
    virtual bool OpenWindow(int window, int x, int y, int width, int height,
                            const std::string& title, WindowStyle style) = 0;
    // Replaces the window's background: the brush's picture tiled from the client origin.
    // The layer keeps no reference to an earlier brush; the caller frees it.
    virtual void SetBackground(int window, BrushId brush) = 0;
    // Shows the window with its opacity stepped from 0 to 1 over ms; blocks for ms.
    virtual void FadeIn(int window, int ms) = 0;
    virtual void ShowWindow(int window) = 0;
    virtual void HideWindow(int window) = 0;
    virtual void MinimizeWindow(int window) = 0;
    virtual bool IsWindowVisible(int window) = 0;
    // Moves the window so that its client area has this screen rectangle.
    virtual void SetClientGeometry(int window, int x, int y, int width, int height) = 0;
    virtual Size ClientSize(int window) = 0;
    virtual Rect WindowRect(int window) = 0;  // screen coordinates
    // Repaints the whole window, background first, before returning.
    virtual void RedrawWindow(int window) = 0;
    virtual void CloseWindow(int window) = 0;
    // The hook sees every mouse and key message of the window's own surface (not its
    // controls) before it is queued; Consumed stops the toolkit's own handling only, the
    // event is queued either way.
    virtual void SetWindowHook(int window, MessageHook hook) = 0;
    // Registers Alt+Enter on the window: it queues MenuEvent with this item.
    virtual void RegisterAltEnter(int window, int item) = 0;
    // Runs the window manager's move (caption) or bottom-right size loop and returns when
    // the button is released; at once when it is already up. Falls back to a manual loop
    // when the window manager refuses.
    virtual void StartSystemMove(int window) = 0;
    virtual void StartSystemResize(int window) = 0;
    virtual NativeHandle WindowHandle(int window) = 0;
    // Asks the window manager to show the window above every panel (On) or as a plain
    // window again (Off); the geometry set with SetClientGeometry stays the caller's.
    virtual void SetFullScreenState(int window, FullScreenState state) = 0;

    // --- controls ------------------------------------------------------------------------
    // An image control draws its picture unscaled at 0,0 and takes the picture's size; with
    // NoPicture it keeps w x h and draws nothing (the window's background shows).
    virtual void CreateImageControl(int window, int control, int x, int y, int width, int height,
                                    PictureNumber picture) = 0;
    // Sets the picture (resizing the control to it) and repaints at once.
    virtual void SetControlPicture(int control, PictureNumber picture) = 0;
    // The track bar: range, position, tick marks at both ends; user changes queue
    // ControlEvent with item = control; SetSeekBarPosition raises nothing.
    virtual void CreateSeekBar(int window, int control, int x, int y, int width, int height,
                               const SeekBarBrushes& brushes) = 0;
    virtual void SetSeekBarRange(int control, int minimum, int maximum) = 0;
    virtual void SetSeekBarPosition(int control, int position) = 0;
    virtual int SeekBarPosition(int control) = 0;
    virtual void ShowControl(int control, Visibility visibility) = 0;
    virtual void MoveControl(int control, int x, int y, int width, int height) = 0;
    virtual bool ControlExists(int control) = 0;
    virtual Rect ControlScreenRect(int control) = 0;
    virtual Size ControlSize(int control) = 0;
    virtual NativeHandle ControlHandle(int control) = 0;
    virtual int FocusedControl() = 0;  // -1 for none
    // The hook sees the control's mouse messages (button down and up, moves); the control
    // holds the mouse while the primary button is down on it.
    virtual void SetControlHook(int control, MessageHook hook) = 0;
    // The video surface of an image control, for the media engine to draw into.
    virtual VideoOutput* VideoOutputOf(int control) = 0;
    // Invalidates the control and repaints what is invalid in its window at once.
    virtual void RepaintControl(int control) = 0;

    // --- events --------------------------------------------------------------------------
    // Dispatches pending toolkit work once and returns at most one queued event, or code 0.
    // Never waits.
    virtual Event FetchEvent() = 0;

    // --- pointer and input ---------------------------------------------------------------
    // Pointer in the window's client coordinates; x and y are -1 when the pointer is outside
    // (the right and bottom edge, x == width and y == height, count as inside).
    virtual Point PointerInClient(int window) = 0;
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
    virtual void StartTimer(int window, int id, int periodMs, std::function<void()> callback) = 0;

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
    virtual void DescribeControl(int control, AccessibleRole role, const std::string& name,
                                 const std::string& description) = 0;
};

}  // namespace platform
