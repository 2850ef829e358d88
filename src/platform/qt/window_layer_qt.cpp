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

#include <map>
#include <memory>

#include "platform/common/button_history.h"
#include "platform/common/event_queue.h"
#include "platform/qt/qt_accessibility.h"
#include "platform/qt/qt_file_drops.h"
#include "platform/qt/qt_image_control.h"
#include "platform/qt/qt_seek_bar.h"
#include "platform/qt/qt_top_window.h"
#include "platform/window_layer_factory.h"
#include "platform/x11/x11_input.h"

namespace platform {

namespace {

constexpr int DragLoopLimitMs = 120000;
// How long after a move or size loop an activation still belongs to it.
constexpr int DragFocusSettleMs = 500;
// What WindowFromPoint answers for a point outside all of our windows.
constexpr NativeHandle DesktopHandle = 1;
// Records the presses and releases on the layer's own windows in the button history. Only
// those: a press that closes a dialog must not reach the window below it as a click.
// Releases come where their press went.
class ButtonWatch final : public QObject {
  public:
    explicit ButtonWatch(ButtonHistory& history) : history_(history) {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto type = event->type();
        const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!down && type != QEvent::MouseButtonRelease) return false;
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!widget || !dynamic_cast<const qt::TopWindow*>(widget->window())) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        if (button != Qt::LeftButton && button != Qt::RightButton) return false;
        const QPoint place = mouse->globalPosition().toPoint();
        history_.Record(button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, down,
                        Point{place.x(), place.y()});
        return false;
    }

  private:
    ButtonHistory& history_;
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
    void Queue(const Event& event) override { queue_.Push(event); }

    // --- windows ---
    bool OpenWindow(WindowNumber window, int x, int y, int width, int height,
                    const std::string& title, WindowStyle style) override {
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

    void SetBackground(WindowNumber window, BrushId brush) override {
        if (auto* w = Window(window)) w->SetBrush(brush);
    }

    void FadeIn(WindowNumber window, int ms) override {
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

    void ShowWindow(WindowNumber window) override {
        if (auto* w = Window(window)) {
            if (w->isMinimized()) w->showNormal();
            w->show();
            if (w->Style() == WindowStyle::Tool) x11::SetSkipTaskbar(w->winId());
        }
    }
    void HideWindow(WindowNumber window) override {
        if (auto* w = Window(window)) w->hide();
    }
    void MinimizeWindow(WindowNumber window) override {
        auto* w = Window(window);
        if (!w) return;
        // Restored by the window manager a moment ago, the toolkit may not know it yet and
        // would take the request for one already done.
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->showMinimized();
    }
    bool IsWindowVisible(WindowNumber window) override {
        auto* w = Window(window);
        return w && w->isVisible();
    }
    void SetClientGeometry(WindowNumber window, int x, int y, int width, int height) override {
        if (auto* w = Window(window)) w->setGeometry(x, y, width, height);
    }
    Size ClientSize(WindowNumber window) override {
        auto* w = Window(window);
        return w ? Size{w->width(), w->height()} : Size{};
    }
    Rect WindowRect(WindowNumber window) override {
        auto* w = Window(window);
        if (!w) return {};
        const QRect g = w->frameGeometry();
        return Rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    void RedrawWindow(WindowNumber window) override {
        if (auto* w = Window(window)) w->repaint();
    }
    void CloseWindow(WindowNumber window) override {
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
    void SetWindowHook(WindowNumber window, MessageHook hook) override {
        if (auto* w = Window(window)) w->SetHook(std::move(hook));
    }
    void RegisterAltEnter(WindowNumber window, MenuItem item) override {
        auto* w = Window(window);
        if (!w) return;
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), w);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [this, window, item] {
                Event e;
                e.kind = EventKind::Menu;
                e.window = window;
                e.menuItem = item;
                Queue(e);
            });
        }
    }
    void StartSystemMove(WindowNumber window) override { RunDragLoop(window, false); }
    void StartSystemResize(WindowNumber window) override { RunDragLoop(window, true); }
    NativeHandle WindowHandle(WindowNumber window) override {
        auto* w = Window(window);
        return w ? static_cast<NativeHandle>(w->winId()) : 0;
    }
    void SetFullScreenState(WindowNumber window, FullScreenState state) override {
        auto* w = Window(window);
        if (!w) return;
        const bool on = state == FullScreenState::On;
        const auto states = w->windowState();
        w->setWindowState(on ? (states | Qt::WindowFullScreen) : (states & ~Qt::WindowFullScreen));
    }

    // --- controls ---
    void CreateImageControl(WindowNumber window, ControlNumber control, int x, int y, int width,
                            int height, PictureNumber picture) override {
        auto* owner = Window(window);
        if (!owner || controls_.count(control)) return;
        auto* widget = new qt::ImageControl(control, *owner, pictures_, *this);
        widget->setGeometry(x, y, width, height);
        if (picture != NoPicture) widget->SetPicture(picture);
        widget->show();
        controls_[control] = Control{window, widget, widget, nullptr};
    }
    void SetControlPicture(ControlNumber control, PictureNumber picture) override {
        if (auto* image = Image(control)) image->SetPicture(picture);
    }
    void CreateSeekBar(WindowNumber window, ControlNumber control, int x, int y, int width,
                       int height, const SeekBarBrushes& brushes) override {
        auto* owner = Window(window);
        if (!owner || controls_.count(control)) return;
        auto* widget = new qt::SeekBar(control, pictures_, brushes, *this, *owner);
        widget->setGeometry(x, y, width, height);
        widget->SetRange(1, 10);
        widget->show();
        controls_[control] = Control{window, widget, nullptr, widget};
    }
    void SetSeekBarRange(ControlNumber control, int minimum, int maximum) override {
        if (auto* bar = Bar(control)) bar->SetRange(minimum, maximum);
    }
    void SetSeekBarPosition(ControlNumber control, int position) override {
        if (auto* bar = Bar(control)) bar->SetPosition(position);
    }
    int SeekBarPosition(ControlNumber control) override {
        auto* bar = Bar(control);
        return bar ? bar->Position() : 0;
    }
    void ShowControl(ControlNumber control, Visibility visibility) override {
        if (auto* w = Widget(control)) w->setVisible(visibility == Visibility::Shown);
    }
    void MoveControl(ControlNumber control, int x, int y, int width, int height) override {
        if (auto* w = Widget(control)) w->setGeometry(x, y, width, height);
    }
    bool ControlExists(ControlNumber control) override { return Widget(control) != nullptr; }
    Rect ControlScreenRect(ControlNumber control) override {
        auto* w = Widget(control);
        if (!w) return {};
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        return Rect{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
    }
    Size ControlSize(ControlNumber control) override {
        auto* w = Widget(control);
        return w ? Size{w->width(), w->height()} : Size{};
    }
    NativeHandle ControlHandle(ControlNumber control) override {
        return reinterpret_cast<NativeHandle>(Widget(control));
    }
    ControlNumber FocusedControl() override {
        QWidget* focus = QApplication::focusWidget();
        for (const auto& [number, control] : controls_) {
            if (control.widget == focus) return number;
        }
        return NoControl;
    }
    void SetControlHook(ControlNumber control, MessageHook hook) override {
        if (auto* image = Image(control)) image->SetHook(std::move(hook));
    }
    VideoOutput* VideoOutputOf(ControlNumber control) override { return Image(control); }
    void RepaintControl(ControlNumber control) override {
        if (auto* image = Image(control)) {
            image->RepaintIfNewFrame();
        } else if (auto* w = Widget(control)) {
            w->update();
        }
    }

    // --- events ---
    Event FetchEvent() override {
        if (queue_.Empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return queue_.Pop();
    }
    // Qt's dispatcher sleeps in poll() until the X connection, a socket (D-Bus, the fault
    // trap's pipe) or a posted event (a frame from a streaming thread) has something, or
    // its next timer is due.
    void WaitForWork() override {
        if (queue_.Empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    // --- pointer and input ---
    Point PointerInClient(WindowNumber window) override {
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
        Point place;
        return buttons_.PendingPlace(place) ? place : LivePointer();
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
        return buttons_.Next(logicalLeft ? MouseButton::Left : MouseButton::Right, HeldNow(button));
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
    void StartTimer(WindowNumber window, TimerId id, int periodMs,
                    std::function<void()> callback) override {
        auto* w = Window(window);
        if (!w) return;
        auto* timer = new QTimer(w);
        timer->setObjectName(QString("timer-%1").arg(id.value));
        QObject::connect(timer, &QTimer::timeout, std::move(callback));
        timer->start(periodMs);
    }

    // --- desktop integration ---
    std::string TakeDroppedFile() override { return drops_.Take(); }
    void DescribeControl(ControlNumber control, AccessibleRole role, const std::string& name,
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
    void DescribeWindow(WindowNumber window, const std::string& name) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        const QString text = QString::fromStdString(name);
        if (it->second->accessibleName() != text) it->second->setAccessibleName(text);
    }
    ControlNumber TakeAccessiblePress() override {
        while (QWidget* pressed = qt::TakeAccessiblePress()) {
            for (const auto& [number, control] : controls_) {
                if (control.widget == pressed) return number;
            }
        }
        return NoControl;
    }

  private:
    struct Description {
        bool set = false;
        AccessibleRole role = AccessibleRole::Text;
        std::string name, description;
    };
    struct Control {
        WindowNumber owner{-1};
        QWidget* widget = nullptr;
        qt::ImageControl* image = nullptr;
        qt::SeekBar* bar = nullptr;
    };

    qt::TopWindow* Window(WindowNumber number) {
        auto it = windows_.find(number);
        return it == windows_.end() ? nullptr : it->second;
    }
    QWidget* Widget(ControlNumber number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.widget;
    }
    qt::ImageControl* Image(ControlNumber number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.image;
    }
    qt::SeekBar* Bar(ControlNumber number) {
        auto it = controls_.find(number);
        return it == controls_.end() ? nullptr : it->second.bar;
    }

    // The window manager's move or size loop, held until the button goes up, as the
    // caller expects; a loop of our own where the window manager refuses.
    void RunDragLoop(WindowNumber window, bool resize) {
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
    std::map<WindowNumber, qt::TopWindow*> windows_;
    std::map<ControlNumber, Control> controls_;
    EventQueue queue_;
    ButtonHistory buttons_;
    ButtonWatch buttonWatch_{buttons_};
    qt::FileDrops drops_;
    std::map<ControlNumber, Description> descriptions_;
    bool injectedLeftDown_ = false;
};

}  // namespace

std::unique_ptr<WindowLayer> MakeWindowLayer(PictureStore& pictures) {
    return std::make_unique<QtWindowLayer>(pictures);
}

}  // namespace platform
