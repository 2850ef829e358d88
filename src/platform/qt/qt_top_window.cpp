#include "platform/qt/qt_top_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/qt/qt_input.h"

namespace platform::qt {

namespace {

QBrush BrushOf(const PictureStore& pictures, BrushId brush) {
    const auto* image = static_cast<const QImage*>(pictures.NativeBrushImage(brush));
    return image ? QBrush(*image) : QBrush();
}

}  // namespace

TopWindow::TopWindow(WindowNumber number, WindowStyle style, const PictureStore& pictures,
                     EventSink& sink)
    : QWidget(nullptr,
              (style == WindowStyle::Tool ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint),
      number_(number),
      style_(style),
      pictures_(pictures),
      sink_(sink) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus is the window's own on activation (changeEvent); a click on the background or a
    // picture control leaves it where it is, so the seek bar keeps it once clicked.
    setFocusPolicy(Qt::NoFocus);
}

void TopWindow::SetBrush(BrushId brush) {
    brush_ = brush;
    brushSerial_ = 0;
    update();
}

void TopWindow::ReportChildMove(HeldButtons held) {
    Event e;
    e.kind = EventKind::PointerMove;
    e.window = number_;
    e.held = held;
    sink_.Queue(e);
}

void TopWindow::KeepFocus(bool on) {
    QWidget* focus = QApplication::focusWidget();
    keepFocus_ = on;
    keptFocus_ = (on && focus && (focus == this || isAncestorOf(focus))) ? focus : nullptr;
}

void TopWindow::paintEvent(QPaintEvent* event) {
    const std::uint64_t serial = pictures_.BrushSerial(brush_);
    if (serial != brushSerial_ || serial == 0) {
        cachedBrush_ = BrushOf(pictures_, brush_);
        brushSerial_ = serial;
    }
    QPainter painter(this);
    painter.setBrushOrigin(0, 0);
    if (cachedBrush_.style() == Qt::NoBrush) {
        painter.fillRect(event->rect(), Qt::black);
    } else {
        painter.fillRect(event->rect(), cachedBrush_);
    }
}

void TopWindow::Report(const Message& message) {
    if (hook_) hook_(message);
    Event e;
    e.kind = message.kind;
    e.window = number_;
    e.held = message.held;
    sink_.Queue(e);
}

void TopWindow::QueueOwn(EventKind kind) {
    Event e;
    e.kind = kind;
    e.window = number_;
    sink_.Queue(e);
}

void TopWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Report(MessageOf(EventKind::ButtonDown, *event));
}

void TopWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A release is the hook's only: the loop learns of it from the button's state.
    if (event->button() != Qt::LeftButton) return;
    if (hook_) hook_(MessageOf(EventKind::ButtonUp, *event));
}

void TopWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives only as the double click.
    if (event->button() != Qt::LeftButton) return;
    Report(MessageOf(EventKind::DoubleClick, *event));
}

void TopWindow::mouseMoveEvent(QMouseEvent* event) {
    Report(MessageOf(EventKind::PointerMove, *event));
}

void TopWindow::wheelEvent(QWheelEvent* event) {
    const Event wheel = WheelEventOf(number_, *event);
    if (wheel.kind != EventKind::None) sink_.Queue(wheel);
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    if (IsModifierKey(event->key())) return;
    Event e;
    e.kind = EventKind::Key;
    e.window = number_;
    e.key = KeyOf(event->key());
    sink_.Queue(e);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    // Closing is the program's decision: report the request and keep the window.
    event->ignore();
    QueueOwn(EventKind::Close);
}

void TopWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    QueueOwn(EventKind::Size);
}

void TopWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The window itself takes the keyboard on every activation, at start and after a box
        // or dialog, rather than the toolkit's choice of the first control in the tab chain.
        // The toolkit hands out the focus after this event, to the window's focus widget.
        QWidget* focus = (keepFocus_ && keptFocus_) ? keptFocus_.data() : this;
        focus->setFocus(Qt::ActiveWindowFocusReason);
        QueueOwn(EventKind::Activate);
    }
}

}  // namespace platform::qt
