// The window layer on Qt Widgets. Pointer and button state and input injection go through
// Xlib/XTest where the X11 platform runs, through Qt's own view elsewhere (offscreen).
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/event_codes.h"
#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_file_drops.h"
#include "platform/qt/qt_widgets.h"
#include "platform/window_layer_factory.h"
#include "platform/x11/x11_input.h"

namespace platform {

namespace {

constexpr int DragLoopLimitMs = 120000;
// How long after a move or size loop an activation still belongs to it.
constexpr int DragFocusSettleMs = 500;
// What WindowFromPoint answers for a point outside all of our windows.
constexpr NativeHandle DesktopHandle = 1;
// How long a press or release the caller has not yet been told of still counts.
constexpr qint64 ButtonEdgeMs = 250;

// The presses and releases on our windows, handed to the caller one at a time, in order, with
// the place where each happened. A caller that looks every 10 ms misses a tap that is over
// between two looks, and a release followed at once by the next press: the button would
// seem held throughout, and the click lost. Older edges are forgotten: a press long past
// must not turn into a click.
class ButtonHistory final : public QObject {
  public:
    ButtonHistory() {
        clock_.start();
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }

    // The button's state for the caller: the oldest edge it has not been told of, else the
    // state now. A change told from the state now is owed its event, dropped when it comes.
    bool Next(Qt::MouseButton button, bool heldNow) {
        Button& b = buttons_[button];
        const qint64 now = clock_.elapsed();
        Forget(b, now);
        if (!b.edges.empty()) {
            b.told = b.edges.front().down;
            b.edges.pop_front();
        } else if (heldNow != b.told) {
            b.told = heldNow;
            b.owed.push_back(Edge{heldNow, QPoint(), now});
        }
        return b.told;
    }

    // Where the oldest edge not yet told happened, if there is one.
    std::optional<QPoint> PendingPlace() {
        const qint64 now = clock_.elapsed();
        std::optional<Edge> oldest;
        for (auto& [button, b] : buttons_) {
            Forget(b, now);
            if (!b.edges.empty() && (!oldest || b.edges.front().at < oldest->at))
                oldest = b.edges.front();
        }
        if (!oldest) return std::nullopt;
        return oldest->place;
    }

  protected:
    // Only presses on the layer's own windows: one that closes a dialog must not reach the
    // window below it as a click. Releases come where their press went.
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto type = event->type();
        const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!down && type != QEvent::MouseButtonRelease) return false;
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!widget || !dynamic_cast<const qt::TopWindow*>(widget->window())) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Record(mouse->button(), down, mouse->globalPosition().toPoint());
        return false;
    }

  private:
    struct Edge {
        bool down = false;
        QPoint place;
        qint64 at = 0;
    };
    struct Button {
        std::deque<Edge> edges;
        std::deque<Edge> owed;  // changes told from the state now, before their events
        bool told = false;      // what the caller was told last
    };

    void Record(Qt::MouseButton button, bool down, QPoint place) {
        Button& b = buttons_[button];
        const qint64 now = clock_.elapsed();
        Forget(b, now);
        // The caller has seen this one already. Events come in order: one of the other kind
        // first means the owed ones never had an event of ours (a press elsewhere).
        if (!b.owed.empty()) {
            const bool match = b.owed.front().down == down;
            if (match) {
                b.owed.pop_front();
                return;
            }
            b.owed.clear();
        }
        // The same edge again: a double click's press comes twice, and an event passed on to
        // a parent widget is seen once more.
        const bool last = b.edges.empty() ? b.told : b.edges.back().down;
        if (down != last) b.edges.push_back(Edge{down, place, now});
    }

    static void Forget(Button& b, qint64 now) {
        for (auto* list : {&b.edges, &b.owed}) {
            while (!list->empty() && now - list->front().at > ButtonEdgeMs) list->pop_front();
        }
        // An edge that repeats what the caller was told adds nothing.
        while (!b.edges.empty() && b.edges.front().down == b.told) b.edges.pop_front();
    }

    QElapsedTimer clock_;
    std::map<Qt::MouseButton, Button> buttons_;
};

class QtWindowLayer final : public WindowLayer, public qt::EventSink {
  public:
    explicit QtWindowLayer(PictureStore& pictures) : pictures_(pictures) {
        qt::InstallAccessibility();
    }

    ~QtWindowLayer() override {
        for (auto& [number, window] : windows_) delete window;
    }

    // --- qt::EventSink ---
    void Queue(const Event& event) override {
        // Pointer moves and repeated control reports carry no data of their own: keep one.
        if (!queue_.empty()) {
            const Event& last = queue_.back();
            const bool sameKind =
                last.code == event.code && last.window == event.window && last.item == event.item;
            if (sameKind && (event.code == events::MouseMove || event.code == events::Control)) {
                queue_.back() = event;
                return;
            }
        }
        queue_.push_back(event);
    }

    // --- windows ---
    bool OpenWindow(int window, int x, int y, int width, int height, const std::string& title,
                    WindowStyle style) override {
        if (windows_.count(window)) return false;
        auto* widget = new qt::TopWindow(window, style, pictures_, *this);
        widget->setWindowTitle(QString::fromStdString(title));
        widget->setGeometry(x, y, width, height);
        widget->setAcceptDrops(true);  // files dropped on it are kept for TakeDroppedFile
        widget->winId();               // a native window from the start: handles stay stable
        if (style == WindowStyle::Tool) x11::SetSkipTaskbar(widget->winId());
        if (title.empty()) x11::SetEmptyTitle(widget->winId());
        windows_[window] = widget;
        return true;
    }

    void SetBackground(int window, BrushId brush) override {
        if (auto* w = Window(window)) w->SetBrush(brush);
    }

    void FadeIn(int window, int ms) override {
        auto* w = Window(window);
        if (!w) return;
        w->setWindowOpacity(0.0);
        w->show();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            w->setWindowOpacity(static_cast<double>(clock.elapsed()) / ms);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10);
        }
        w->setWindowOpacity(1.0);
    }

    void ShowWindow(int window) override {
        if (auto* w = Window(window)) {
            if (w->isMinimized()) w->showNormal();
            w->show();
            if (w->Style() == WindowStyle::Tool) x11::SetSkipTaskbar(w->winId());
        }
    }
    void HideWindow(int window) override {
        if (auto* w = Window(window)) w->hide();
    }
    void MinimizeWindow(int window) override {
        auto* w = Window(window);
        if (!w) return;
        // Restored by the window manager a moment ago, the toolkit may not know it yet and
        // would take the request for one already done.
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->showMinimized();
    }
    bool IsWindowVisible(int window) override {
        auto* w = Window(window);
        return w && w->isVisible();
    }
    void SetClientGeometry(int window, int x, int y, int width, int height) override {
        if (auto* w = Window(window)) w->setGeometry(x, y, width, height);
    }
    Size ClientSize(int window) override {
        auto* w = Window(window);
        return w ? Size{w->width(), w->height()} : Size{};
    }
    Rect WindowRect(int window) override {
        auto* w = Window(window);
        if (!w) return {};
        const QRect g = w->frameGeometry();
        return Rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    void RedrawWindow(int window) override {
        if (auto* w = Window(window)) w->repaint();
    }
    void CloseWindow(int window) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        for (auto c = controls_.begin(); c != controls_.end();) {
            if (c->second.owner == window) descriptions_.erase(c->first);
            c = (c->second.owner == window) ? controls_.erase(c) : std::next(c);
        }
        it->second->hide();
        it->second->deleteLater();
        windows_.erase(it);
    }
    void SetWindowHook(int window, MessageHook hook) override {
        if (auto* w = Window(window)) w->SetHook(std::move(hook));
    }
    void RegisterAltEnter(int window, int item) override {
        auto* w = Window(window);
        if (!w) return;
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), w);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [this, window, item] {
                Queue(Event{events::Menu, window, item, 0});
            });
        }
    }
    void StartSystemMove(int window) override { RunDragLoop(window, false); }
    void StartSystemResize(int window) override { RunDragLoop(window, true); }
    NativeHandle WindowHandle(int window) override {
        auto* w = Window(window);
        return w ? static_cast<NativeHandle>(w->winId()) : 0;
    }
    void SetFullScreenState(int window, FullScreenState state) override {
        auto* w = Window(window);
        if (!w) return;
        const bool on = state == FullScreenState::On;
        const auto states = w->windowState();
        w->setWindowState(on ? (states | Qt::WindowFullScreen) : (states & ~Qt::WindowFullScreen));
    }

    // --- controls ---
    void CreateImageControl(int window, int control, int x, int y, int width, int height,
                            PictureNumber picture) override {
        auto* owner = Window(window);
        if (!owner || controls_.count(control)) return;
        auto* widget = new qt::ImageControl(control, *owner, pictures_, *this);
        widget->setGeometry(x, y, width, height);
        if (picture != NoPicture) widget->SetPicture(picture);
        widget->show();
        controls_[control] = Control{window, widget, widget, nullptr};
    }
    void SetControlPicture(int control, PictureNumber picture) override {
        if (auto* image = Image(control)) image->SetPicture(picture);
    }
    void CreateSeekBar(int window, int control, int x, int y, int width, int height,
                       const SeekBarBrushes& brushes) override {
        auto* owner = Window(window);
        if (!owner || controls_.count(control)) return;
        auto* widget = new qt::SeekBar(control, pictures_, brushes, *this, *owner);
        widget->setGeometry(x, y, width, height);
        widget->SetRange(1, 10);
        widget->show();
        controls_[control] = Control{window, widget, nullptr, widget};
    }
    void SetSeekBarRange(int control, int minimum, int maximum) override {
        if (auto* bar = Bar(control)) bar->SetRange(minimum, maximum);
    }
    void SetSeekBarPosition(int control, int position) override {
        if (auto* bar = Bar(control)) bar->SetPosition(position);
    }
    int SeekBarPosition(int control) override {
        auto* bar = Bar(control);
        return bar ? bar->Position() : 0;
    }
    void ShowControl(int control, Visibility visibility) override {
        if (auto* w = Widget(control)) w->setVisible(visibility == Visibility::Shown);
    }
    void MoveControl(int control, int x, int y, int width, int height) override {
        if (auto* w = Widget(control)) w->setGeometry(x, y, width, height);
    }
    bool ControlExists(int control) override { return Widget(control) != nullptr; }
    Rect ControlScreenRect(int control) override {
        auto* w = Widget(control);
        if (!w) return {};
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        return Rect{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
    }
    Size ControlSize(int control) override {
        auto* w = Widget(control);
        return w ? Size{w->width(), w->height()} : Size{};
    }
    NativeHandle ControlHandle(int control) override {
        return reinterpret_cast<NativeHandle>(Widget(control));
    }
    int FocusedControl() override {
        QWidget* focus = QApplication::focusWidget();
        for (const auto& [number, control] : controls_) {
            if (control.widget == focus) return number;
        }
        return -1;
    }
    void SetControlHook(int control, MessageHook hook) override {
        if (auto* image = Image(control)) image->SetHook(std::move(hook));
    }
    VideoOutput* VideoOutputOf(int control) override { return Image(control); }
    void RepaintControl(int control) override {
        if (auto* image = Image(control)) {
            image->RepaintIfNewFrame();
        } else if (auto* w = Widget(control)) {
            w->update();
        }
    }

    // --- events ---
    Event FetchEvent() override {
        if (queue_.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return Pop();
    }

    // --- pointer and input ---
    Point PointerInClient(int window) override {
        auto* w = Window(window);
        if (!w || !w->isVisible()) return Point{-1, -1};
        const Point screen = LivePointer();
        const QPoint p = w->mapFromGlobal(QPoint(screen.x, screen.y));
        if (p.x() < 0 || p.y() < 0 || p.x() > w->width() || p.y() > w->height()) {
            return Point{-1, -1};
        }
        return Point{p.x(), p.y()};
    }
    // Where the press or release that IsButtonDown tells next happened, while one is
    // pending; else where the pointer is now.
    Point CursorPos() override {
        if (auto place = buttons_.PendingPlace()) return Point{place->x(), place->y()};
        return LivePointer();
    }
    Point LivePointer() {
        if (auto p = x11::PointerPosition()) return *p;
        const QPoint p = QCursor::pos();
        return Point{p.x(), p.y()};
    }
    // Our own windows are looked up in the toolkit's geometry, without asking the X server
    // (that walk of the window tree costs several round trips, and this runs every pass).
    // Anything else is the desktop's: one handle for all of it.
    NativeHandle WindowFromPoint(Point p) override {
        const QPoint point(p.x, p.y);
        QWidget* top = nullptr;
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible() && active->frameGeometry().contains(point)) top = active;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (top) break;
            // A tooltip floats over the pointer's neighbourhood: never a window of ours.
            if (w->windowType() == Qt::ToolTip) continue;
            if (w->isVisible() && !w->isMinimized() && w->frameGeometry().contains(point)) top = w;
        }
        if (!top) return DesktopHandle;
        QWidget* hit = top->childAt(top->mapFromGlobal(point));
        for (QWidget* up = hit; up && up != top; up = up->parentWidget()) {
            for (const auto& [number, control] : controls_) {
                if (control.widget == up) return reinterpret_cast<NativeHandle>(up);
            }
        }
        return static_cast<NativeHandle>(top->winId());
    }
    NativeHandle ActiveWindow() override {
        QWidget* active = QApplication::activeWindow();
        return active ? static_cast<NativeHandle>(active->winId()) : 0;
    }
    bool ButtonsSwapped() override { return x11::ButtonsSwapped(); }
    // Each press and release on our windows once, in order; the state now when none is
    // pending.
    bool IsButtonDown(MouseButton button) override {
        const bool logicalLeft = (button == MouseButton::Left) != ButtonsSwapped();
        return buttons_.Next(logicalLeft ? Qt::LeftButton : Qt::RightButton, HeldNow(button));
    }
    bool HeldNow(MouseButton button) {
        if (auto down = x11::PhysicalButtonDown(static_cast<int>(button))) return *down;
        const Qt::MouseButton qtButton =
            button == MouseButton::Left ? Qt::LeftButton : Qt::RightButton;
        return (QGuiApplication::mouseButtons() & qtButton) != 0;
    }
    void InjectLeftButton(ButtonMotion motion) override {
        InjectLeftButton(motion == ButtonMotion::Press);
    }
    void InjectLeftButton(bool down) {
        injectedLeftDown_ = down;
        x11::InjectButton(1, down);
    }
    void ReleaseCapture() override {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    }
    // On our windows only (their controls take theirs): the boxes and dialogs keep their own
    // cursors, the text cursor of a file name field among them.
    void SetCursor(CursorShape shape) override {
        const Qt::CursorShape qtShape = shape == CursorShape::Hand     ? Qt::PointingHandCursor
                                        : shape == CursorShape::Hidden ? Qt::BlankCursor
                                                                       : Qt::ArrowCursor;
        for (auto& [number, window] : windows_) {
            if (window->cursor().shape() != qtShape) window->setCursor(qtShape);
        }
    }
    void StartTimer(int window, int id, int periodMs, std::function<void()> callback) override {
        auto* w = Window(window);
        if (!w) return;
        auto* timer = new QTimer(w);
        timer->setObjectName(QString("timer-%1").arg(id));
        QObject::connect(timer, &QTimer::timeout, std::move(callback));
        timer->start(periodMs);
    }

    // --- desktop integration ---
    std::string TakeDroppedFile() override { return drops_.Take(); }
    void DescribeControl(int control, AccessibleRole role, const std::string& name,
                         const std::string& description) override {
        auto* w = Widget(control);
        if (!w) return;
        // Asked on every pass: what is unchanged costs a comparison, not the toolkit's time.
        Description& known = descriptions_[control];
        if (known.set && known.role == role && known.name == name &&
            known.description == description)
            return;
        known = Description{true, role, name, description};
        qt::Describe(*w, role, name, description);
    }

  private:
    struct Description {
        bool set = false;
        AccessibleRole role = AccessibleRole::Text;
        std::string name, description;
    };
    struct Control {
        int owner = -1;
        QWidget* widget = nullptr;
        qt::ImageControl* image = nullptr;
        qt::SeekBar* bar = nullptr;
    };

    Event Pop() {
        if (queue_.empty()) return {};
        Event e = queue_.front();
        queue_.pop_front();
        return e;
    }

    qt::TopWindow* Window(int number) {
        auto it = windows_.find(number);
        return it == windows_.end() ? nullptr : it->second;
    }
    QWidget* Widget(int number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.widget;
    }
    qt::ImageControl* Image(int number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.image;
    }
    qt::SeekBar* Bar(int number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.bar;
    }

    // The window manager's move or size loop, held until the button goes up, as the
    // caller expects; a loop of our own where the window manager refuses.
    void RunDragLoop(int window, bool resize) {
        auto* w = Window(window);
        if (!w || !w->windowHandle()) return;
        // A tap is over before its press is read: the window manager, asked now, would
        // move the window with the pointer until the next click.
        const bool swapped = ButtonsSwapped();
        const MouseButton primary = swapped ? MouseButton::Right : MouseButton::Left;
        const MouseButton secondary = swapped ? MouseButton::Left : MouseButton::Right;
        if (!HeldNow(primary)) return;
        // A press injected for the secondary button is released by whoever injected it, and
        // that runs only after this loop: the secondary button's release ends the drag, and
        // one already over ends it before it starts.
        const bool secondaryDrag = injectedLeftDown_;
        if (secondaryDrag && !HeldNow(secondary)) {
            InjectLeftButton(false);
            return;
        }
        w->KeepFocus(true);
        const bool byManager =
            resize ? w->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge)
                   : w->windowHandle()->startSystemMove();
        const Point start = LivePointer();
        const QRect startGeometry = w->geometry();
        QElapsedTimer clock;
        clock.start();
        while (HeldNow(primary) && clock.elapsed() < DragLoopLimitMs) {
            if (secondaryDrag && !HeldNow(secondary)) {
                InjectLeftButton(false);
                break;
            }
            if (!byManager) {
                const Point now = LivePointer();
                const int dx = now.x - start.x, dy = now.y - start.y;
                if (resize) {
                    w->resize(std::max(1, startGeometry.width() + dx),
                              std::max(1, startGeometry.height() + dy));
                } else {
                    w->move(startGeometry.x() + dx, startGeometry.y() + dy);
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(5);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The window manager hands the input back a moment after the button goes up.
        QTimer::singleShot(DragFocusSettleMs, w, [w] { w->KeepFocus(false); });
    }

    PictureStore& pictures_;
    std::map<int, qt::TopWindow*> windows_;
    std::map<int, Control> controls_;
    std::deque<Event> queue_;
    ButtonHistory buttons_;
    qt::FileDrops drops_;
    std::map<int, Description> descriptions_;
    bool injectedLeftDown_ = false;
};

}  // namespace

std::unique_ptr<WindowLayer> MakeWindowLayer(PictureStore& pictures) {
    return std::make_unique<QtWindowLayer>(pictures);
}

}  // namespace platform
