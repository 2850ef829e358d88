// The desktop on X11: the screen through Qt, the panel and the foreground through EWMH
// properties and client messages on the toolkit's own X connection.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) must not reach the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

#include "platform/desktop_factory.h"
#include "platform/x11/x11_input.h"

namespace platform {

namespace {

using x11::XDisplay;

// EWMH source indications of _NET_ACTIVE_WINDOW.
constexpr long SourceApplication = 1;
constexpr long SourcePager = 2;

QGuiApplication* GuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

// Requests on another program's window can fail (it may vanish at any moment); while one of
// these lives, such errors are swallowed instead of reaching the default handler, which
// would end the process.
class IgnoreXErrors {
  public:
    IgnoreXErrors() : previous_(XSetErrorHandler(&Ignore)) {}
    ~IgnoreXErrors() { XSetErrorHandler(previous_); }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

  private:
    static int Ignore(Display*, XErrorEvent*) { return 0; }
    XErrorHandler previous_;
};

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A format-32 list property (windows or atoms); nullopt when the window lacks it.
std::optional<std::vector<unsigned long>> ListProperty(Display* display, Window window,
                                                       const char* name, Atom type) {
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, Intern(display, name), 0, 4096, False, type,
                           &actualType, &actualFormat, &count, &remaining, &data);
    if (status != Success || actualType != type || actualFormat != 32) {
        if (data) XFree(data);
        return std::nullopt;
    }
    // Xlib hands format-32 items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> out(items, items + count);
    XFree(data);
    return out;
}

bool IsDock(Display* display, Window window) {
    const Atom dock = Intern(display, "_NET_WM_WINDOW_TYPE_DOCK");
    const auto types = ListProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (!types) return false;
    for (unsigned long type : *types)
        if (type == dock) return true;
    return false;
}

bool IsMapped(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The first dock among the window manager's clients; without an EWMH window manager, the
// first viewable dock among the root's children.
Window FindDock(Display* display) {
    const Window root = DefaultRootWindow(display);
    if (const auto clients = ListProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        for (unsigned long client : *clients)
            if (IsDock(display, client)) return client;
        return 0;
    }
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (IsMapped(display, children[i]) && IsDock(display, children[i])) found = children[i];
    if (children) XFree(children);
    return found;
}

std::optional<Rect> RootGeometry(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return Rect{x, y, x + attributes.width, y + attributes.height};
}

// Our own top-level widget with that native window, without creating native windows.
QWidget* OwnWindow(NativeHandle handle) {
    if (!handle || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (static_cast<NativeHandle>(widget->internalWinId()) == handle) return widget;
    return nullptr;
}

NativeHandle OwnActiveWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QWidget* active = QApplication::activeWindow();
    return active ? static_cast<NativeHandle>(active->winId()) : 0;
}

void SendActivate(Display* display, NativeHandle window, long source) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = Intern(display, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = source;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(OwnActiveWindow());
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// _NET_ACTIVE_WINDOW, read again only after the window manager has changed it: the toolkit
// receives the root window's property notes anyway, and full screen asks on every pass.
class ActiveWindowCache final : public QAbstractNativeEventFilter {
  public:
    std::optional<std::vector<unsigned long>> Read(Display* display) {
        if (!listening_) Listen(display);
        if (fresh_) return value_;
        IgnoreXErrors guard;
        fresh_ = listening_;  // without the notes, every call reads
        value_ = ListProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return value_;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* note = static_cast<const xcb_property_notify_event_t*>(message);
        if (note->window == root_ && note->atom == atom_) fresh_ = false;
        return false;
    }

  private:
    void Listen(Display* display) {
        if (!QCoreApplication::instance()) return;
        root_ = DefaultRootWindow(display);
        atom_ = Intern(display, "_NET_ACTIVE_WINDOW");
        // Our connection's own mask on the root: the toolkit's choice, plus property notes.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, root_, &attributes)) return;
        if (!(attributes.your_event_mask & PropertyChangeMask))
            XSelectInput(display, root_, attributes.your_event_mask | PropertyChangeMask);
        QCoreApplication::instance()->installNativeEventFilter(this);
        listening_ = true;
    }

    bool listening_ = false;
    bool fresh_ = false;
    Window root_ = 0;
    Atom atom_ = 0;
    std::optional<std::vector<unsigned long>> value_;
};

class X11Desktop : public Desktop {
  public:
    Rect ScreenRect() override {
        QScreen* screen = GuiApp() ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen) return {};
        const QRect g = screen->geometry();
        return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }

    int LogicalDpiY() override {
        QScreen* screen = GuiApp() ? QGuiApplication::primaryScreen() : nullptr;
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    }

    void OpenUrl(const std::string& url) override {
        // The offscreen platform runs the tests: no browser is started from there.
        if (!GuiApp() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
            return;
        }
        const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
        if (!address.isValid() || address.isRelative()) return;
        QDesktopServices::openUrl(address);  // starts the opener detached, does not wait
    }

    std::optional<Rect> PanelRect() override {
        Display* display = XDisplay();
        if (!display) return std::nullopt;
        IgnoreXErrors guard;
        Window panel = FindDock(display);
        if (!panel) panel = hidden_;  // an unmapped panel has left the client list
        return panel ? RootGeometry(display, panel) : std::nullopt;
    }

    void HidePanel() override {
        Display* display = XDisplay();
        if (!display) return;
        IgnoreXErrors guard;
        const Window panel = FindDock(display);
        if (!panel) return;
        XUnmapWindow(display, panel);
        XFlush(display);
        hidden_ = panel;
    }

    void ShowPanel() override {
        Display* display = XDisplay();
        if (!display) return;
        IgnoreXErrors guard;
        const Window panel = hidden_ ? hidden_ : FindDock(display);
        hidden_ = 0;
        if (!panel) return;
        XMapWindow(display, panel);
        XFlush(display);
    }

    void RestorePanel() override {
        if (hidden_) ShowPanel();
    }

    // Nothing: on X11 the counterpart would be _NET_SHOWING_DESKTOP, which hides our own
    // windows too and keeps the desktop in that mode until the user leaves it. The
    // full-screen window covers the other windows anyway.
    void MinimizeAll() override {}

    NativeHandle ForegroundWindow() override {
        Display* display = XDisplay();
        if (display) {
            const auto active = activeWindow_.Read(display);
            if (active) return active->empty() ? 0 : static_cast<NativeHandle>(active->front());
        }
        return OwnActiveWindow();  // no EWMH window manager, or no X at all
    }

    void RequestForeground(NativeHandle window) override { Activate(window, SourceApplication); }

    void ForceForeground(NativeHandle window) override { Activate(window, SourcePager); }

  private:
    // The toolkit's own request for our windows, plus the EWMH request with the source that
    // tells the window manager how far to trust it (a pager's request is always honoured).
    static void Activate(NativeHandle window, long source) {
        if (!window) return;
        if (QWidget* own = OwnWindow(window)) {
            if (source == SourcePager) own->raise();
            own->activateWindow();
        }
        if (Display* display = XDisplay()) {
            IgnoreXErrors guard;
            SendActivate(display, window, source);
        }
    }

    Window hidden_ = 0;  // the panel HidePanel unmapped and nothing has shown since
    ActiveWindowCache activeWindow_;
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop() { return std::make_unique<X11Desktop>(); }

}  // namespace platform
