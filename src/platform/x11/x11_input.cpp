#include "platform/x11/x11_input.h"

#include "platform/x11/pointer_watch.h"

#include <QGuiApplication>

#include <chrono>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform::x11 {

Display* XDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

namespace {

struct PointerState {
    int x = 0, y = 0;
    unsigned int mask = 0;
    Window child = 0;
};

// What the toolkit's events tell, else one round trip, which then answers several questions
// in a row: a sample is reused for 1 ms.
std::optional<PointerState> QueryPointer() {
    Display* display = XDisplay();
    if (!display) return std::nullopt;
    PointerWatch& watch = PointerWatch::Instance();
    if (auto known = watch.Read()) return PointerState{known->x, known->y, 0, 0};
    using Clock = std::chrono::steady_clock;
    static Clock::time_point sampledAt;
    static std::optional<PointerState> sample;
    const Clock::time_point now = Clock::now();
    if (sample && now - sampledAt < std::chrono::milliseconds(1)) return sample;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX,
                       &winY, &mask)) {
        sample.reset();
        return std::nullopt;
    }
    sample = PointerState{rootX, rootY, mask, child};
    sampledAt = now;
    watch.Fix({rootX, rootY, (mask & Button1Mask) != 0, (mask & Button2Mask) != 0,
               (mask & Button3Mask) != 0});
    return sample;
}

// The logical button that a physical button is mapped to.
// The pointer mapping is read once, like the button-swap setting it carries.
int LogicalButton(Display* display, int physicalButton) {
    static unsigned char map[32] = {};
    static int count = -1;
    if (count < 0) count = XGetPointerMapping(display, map, sizeof map);
    if (physicalButton == 2) physicalButton = 3;  // our "right" is X's button 3
    return physicalButton <= count ? map[physicalButton - 1] : physicalButton;
}

}  // namespace

std::optional<Point> PointerPosition() {
    auto state = QueryPointer();
    if (!state) return std::nullopt;
    return Point{state->x, state->y};
}

std::optional<bool> PhysicalButtonDown(int physicalButton) {
    Display* display = XDisplay();
    auto state = QueryPointer();
    if (!display || !state) return std::nullopt;
    const int logical = LogicalButton(display, physicalButton);
    if (logical < 1 || logical > 5) return false;
    return (state->mask & (Button1Mask << (logical - 1))) != 0;
}

bool ButtonsSwapped() {
    Display* display = XDisplay();
    return display && LogicalButton(display, 1) == 3;
}

void InjectButton(int physicalButton, bool down) {
    Display* display = XDisplay();
    if (!display) return;
    XTestFakeButtonEvent(display, physicalButton == 2 ? 3 : physicalButton, down ? True : False,
                         CurrentTime);
    XFlush(display);
}

void SetSkipTaskbar(unsigned long long window) {
    Display* display = XDisplay();
    if (!display) return;
    const auto id = static_cast<Window>(window);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom skip[2] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                    XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    // For a window the window manager has not taken on yet: it reads the property then.
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char*>(skip), 2);
    // For one it manages already, the property is the manager's: ask it instead.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = static_cast<long>(skip[0]);
    event.xclient.data.l[2] = static_cast<long>(skip[1]);
    event.xclient.data.l[3] = 1;  // source: an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

}  // namespace platform::x11

namespace platform::x11 {

void SetEmptyTitle(unsigned long long window) {
    Display* display = XDisplay();
    if (!display) return;
    const auto id = static_cast<Window>(window);
    unsigned char nothing[1] = {0};
    XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nothing, 0);
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, nothing, 0);
    XFlush(display);
}

}  // namespace platform::x11
