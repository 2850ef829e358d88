// The error dialog's window with Qt Widgets. It runs inside the fault handler: its wait loop
// processes the toolkit's events itself, a little at a time, and keeps the watchdog fed.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <time.h>

#include <deque>
#include <map>

#include "platform/error_window.h"
#include "platform/fault_trap.h"
#include "platform/x11/error_window_x11.h"

namespace platform {

namespace {

constexpr long WaitSliceNs = 10 * 1000000L;

QString FromUtf8(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The document model breaks lines at '\r' as well as at '\n'.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// Gives the dialog the mouse and keyboard, whatever the program was doing when it faulted.
// Only through the toolkit: the program holds no grabs of its own, and Xlib may be locked by
// the interrupted code.
void TakeBackInput() {
    for (int i = 0; i < 8 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::activePopupWidget()->close();
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    for (QWindow* window : QGuiApplication::allWindows()) {
        window->setMouseGrabEnabled(false);
        window->setKeyboardGrabEnabled(false);
    }
}

// Input and timers that would run the rest of the program, which stands still after a fault.
bool IsInputOrTimer(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Timer:
            return true;
        default:
            return false;
    }
}

class QtErrorWindow final : public QObject, public QAbstractNativeEventFilter, public ErrorWindow {
  public:
    ~QtErrorWindow() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
            app->removeEventFilter(this);
        }
        delete window_;
    }

    bool Open(int window, int width, int height, const std::string& title) override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
        TakeBackInput();
        window_ = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                           Qt::WindowStaysOnTopHint);
        window_->setObjectName(QStringLiteral("ErrorWindow%1").arg(window));
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        // A fault inside another modal dialog would leave ours blocked by it. Being modal
        // too costs the "without activating" (the toolkit activates modal windows), so only
        // then.
        if (QGuiApplication::modalWindow() != nullptr)
            window_->setWindowModality(Qt::ApplicationModal);
        window_->setWindowTitle(FromUtf8(title));
        window_->setFixedSize(width, height);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            window_->setGeometry(area.x() + (area.width() - width) / 2,
                                 area.y() + (area.height() - height) / 2, width, height);
        }
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }

    bool CanHoldControls() override { return window_ != nullptr; }

    void CreateErrorIcon(int control, int x, int y, int width, int height) override {
        auto* icon = new QLabel(window_);
        icon->setPixmap(
            window_->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(width, height));
        Place(control, icon, x, y, width, height);
    }

    void CreateText(int control, int x, int y, int width, int height,
                    const std::string& text) override {
        auto* label = new QLabel(FromUtf8(text), window_);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        // So it can be copied into a bug report.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Place(control, label, x, y, width, height);
    }

    void CreateReportBox(int control, int x, int y, int width, int height,
                         const std::string& text) override {
        auto* box = new QTextEdit(window_);
        box->setAcceptRichText(false);
        box->setReadOnly(true);
        box->setLineWrapMode(QTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setLineWidth(2);
        box->setPlainText(FromUtf8(text));
        // Selectable by keyboard too: Ctrl+A and Ctrl+C copy the whole report.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The report is laid out for tab stops at even steps where "Line: " stays within
        // one step, "Module ID: " passes it and the longest register label stays within
        // two: then the line number, the digest and every "=" share one column and the
        // register values the next.
        const QFontMetrics metrics = box->fontMetrics();
        box->setTabStopDistance((metrics.horizontalAdvance(QStringLiteral("Register  FFlags")) +
                                 2 * metrics.horizontalAdvance(QLatin1Char(' '))) /
                                2.0);
        Place(control, box, x, y, width, height);
    }

    void SetButtonFaceBackground(int control) override {
        QWidget* widget = Control(control);
        if (widget == nullptr) return;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        widget->setPalette(palette);
    }

    void CreateFlatButton(int control, int x, int y, int width, int height,
                          const std::string& caption) override {
        auto* button = new QPushButton(FromUtf8(caption), window_);
        button->setFlat(true);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, this, [this, control] {
            pending_.push_back({ErrorWindowEvent::Kind::ControlClick, control});
        });
        Place(control, button, x, y, width, height);
    }

    void EnableControl(int control, ControlState state) override {
        if (QWidget* widget = Control(control)) widget->setEnabled(state == ControlState::Enabled);
    }

    void ShowTopmostWithoutActivating() override {
        if (window_ == nullptr) return;
        // The window manager keeps a window that covers the screen and has the focus above
        // every "above" window: over it the dialog could neither be seen nor get its keys.
        // There it takes the focus, which drops the cover below it.
        const bool covered = ScreenCoveredByOwnWindow();
        if (covered) window_->setAttribute(Qt::WA_ShowWithoutActivating, false);
        window_->show();
        window_->raise();
        if (covered) window_->activateWindow();
    }

    ErrorWindowEvent WaitEvent() override {
        for (;;) {
            FaultHandlerAlive();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!pending_.empty()) {
                ErrorWindowEvent event = pending_.front();
                pending_.pop_front();
                return event;
            }
            timespec slice{0, WaitSliceNs};
            nanosleep(&slice, nullptr);
        }
    }

  protected:
    // Any close of any of our windows is a close request, and is refused. Input and timers
    // reach only the dialog.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            const bool isWindow =
                object->isWindowType() ||
                (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow());
            if (!isWindow) return false;
            event->ignore();
            pending_.push_back({ErrorWindowEvent::Kind::CloseRequest, -1});
            return true;
        }
        return window_ != nullptr && IsInputOrTimer(event->type()) && !InDialog(object);
    }

    // The window manager's close request, seen before the toolkit drops it for a window that
    // the modal dialog blocks.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !error_window_x11::IsCloseRequest(message))
            return false;
        pending_.push_back({ErrorWindowEvent::Kind::CloseRequest, -1});
        return true;
    }

  private:
    // Whether another window of ours is in the full-screen state or covers its whole screen.
    bool ScreenCoveredByOwnWindow() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget == window_ || !widget->isVisible()) continue;
            if (widget->isFullScreen()) return true;
            const QScreen* screen = widget->screen();
            if (screen != nullptr && widget->frameGeometry().contains(screen->geometry()))
                return true;
        }
        return false;
    }

    bool InDialog(const QObject* object) const {
        for (const QObject* o = object; o != nullptr; o = o->parent()) {
            if (o == window_ || o == window_->windowHandle()) return true;
        }
        return false;
    }

    void Place(int control, QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(x, y, width, height);
        controls_[control] = widget;
    }

    QWidget* Control(int control) {
        auto it = controls_.find(control);
        return it == controls_.end() ? nullptr : it->second;
    }

    QWidget* window_ = nullptr;
    std::map<int, QWidget*> controls_;
    std::deque<ErrorWindowEvent> pending_;
};

}  // namespace

std::unique_ptr<ErrorWindow> MakeErrorWindow() {
    // After a fault the display library may be locked by the interrupted code: learn what
    // the window will need from the display server now, while all is well.
    error_window_x11::LearnAtoms();
    return std::make_unique<QtErrorWindow>();
}

}  // namespace platform
