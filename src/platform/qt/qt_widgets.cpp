#include "platform/qt/qt_widgets.h"

#include "platform/event_codes.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace platform::qt {

namespace {

std::uint32_t ButtonFlags(Qt::MouseButtons buttons) {
    std::uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= events::LeftHeld;
    if (buttons & Qt::RightButton) flags |= events::RightHeld;
    return flags;
}

QBrush BrushOf(const PictureStore& pictures, BrushId brush) {
    const auto* image = static_cast<const QImage*>(pictures.NativeBrushImage(brush));
    return image ? QBrush(*image) : QBrush();
}

}  // namespace

int VirtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x70 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

// --- TopWindow ---------------------------------------------------------------------------

TopWindow::TopWindow(int number, WindowStyle style, const PictureStore& pictures, EventSink& sink)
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

void TopWindow::ReportChildMessage(int code, std::uint32_t wparam) {
    sink_.Queue(Event{code, number_, 0, wparam});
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

void TopWindow::Report(int code, std::uint32_t wparam, QPoint client, bool callHook) {
    if (callHook && hook_) hook_(Message{code, wparam, Point{client.x(), client.y()}});
    sink_.Queue(Event{code, number_, 0, wparam});
}

void TopWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Report(events::ButtonDown, ButtonFlags(event->buttons()), event->position().toPoint(), true);
}

void TopWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (hook_) {
        const QPoint p = event->position().toPoint();
        hook_(Message{events::ButtonUp, ButtonFlags(event->buttons()), Point{p.x(), p.y()}});
    }
}

void TopWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives only as the double click.
    if (event->button() != Qt::LeftButton) return;
    Report(events::DoubleClick, ButtonFlags(event->buttons()), event->position().toPoint(), true);
}

void TopWindow::mouseMoveEvent(QMouseEvent* event) {
    Report(events::MouseMove, ButtonFlags(event->buttons()), event->position().toPoint(), true);
}

void TopWindow::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const auto high =
        static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(delta, -32768, 32767)));
    sink_.Queue(Event{events::MouseWheel, number_, 0,
                      (static_cast<std::uint32_t>(high) << 16) | ButtonFlags(event->buttons())});
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    const int vk = VirtualKey(event->key());
    if (vk == 0) return;
    sink_.Queue(Event{events::KeyDown, number_, 0, static_cast<std::uint32_t>(vk)});
}

void TopWindow::closeEvent(QCloseEvent* event) {
    // Closing is the program's decision: report the request and keep the window.
    event->ignore();
    sink_.Queue(Event{events::Close, number_, 0, 0});
}

void TopWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    sink_.Queue(Event{events::Size, number_, 0, 0});
}

void TopWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The window itself takes the keyboard on every activation, at start and after a box
        // or dialog, rather than the toolkit's choice of the first control in the tab chain.
        // The toolkit hands out the focus after this event, to the window's focus widget.
        QWidget* focus = (keepFocus_ && keptFocus_) ? keptFocus_.data() : this;
        focus->setFocus(Qt::ActiveWindowFocusReason);
        sink_.Queue(Event{events::Activate, number_, 0, 0});
    }
}

// --- ImageControl --------------------------------------------------------------------------

ImageControl::ImageControl(int number, TopWindow& owner, const PictureStore& pictures,
                           EventSink& sink)
    : QWidget(&owner), number_(number), owner_(owner), pictures_(pictures), sink_(sink) {
    setMouseTracking(true);
}

void ImageControl::SetPicture(PictureNumber picture) {
    const auto* image = static_cast<const QImage*>(pictures_.NativeImage(picture));
    const qint64 key = image ? image->cacheKey() : 0;
    // The same picture with the same pixels, set again on every pass: nothing to repaint.
    if (picture == picture_ && key == pictureKey_ && key != 0) return;
    picture_ = picture;
    pictureKey_ = key;
    if (image) resize(image->size());
    update();
}

void ImageControl::PresentFrame(std::shared_ptr<const VideoFrame> frame) {
    {
        std::lock_guard lock(frameMutex_);
        pendingFrame_ = std::move(frame);
    }
    frameArrived_.store(true, std::memory_order_release);
    QueueRepaint();
}

void ImageControl::ClearFrame() {
    {
        std::lock_guard lock(frameMutex_);
        pendingFrame_.reset();
    }
    frameArrived_.store(true, std::memory_order_release);
    QueueRepaint();
}

// The main loop repaints on every pass, but no pass runs while a message box, the file dialog
// or a window move stands it still; then the toolkit's own event handling shows the pictures.
// Only then: a repaint from here while the loop runs could take a second picture before the
// first was painted (the paint request waits behind this call), losing every other one.
void ImageControl::QueueRepaint() {
    if (repaintQueued_.exchange(true, std::memory_order_acq_rel)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintQueued_.store(false, std::memory_order_release);
            if (sincePassRepaint_.isValid() && sincePassRepaint_.elapsed() < kLoopStillMs) return;
            TakeNewFrame();
        },
        Qt::QueuedConnection);
}

void ImageControl::SetPlacement(int x, int y, int width, int height) {
    placement_ = QRect(x, y, width, height);
    placementSet_ = true;
    update();
}

void ImageControl::RepaintIfNewFrame() {
    sincePassRepaint_.start();
    TakeNewFrame();
}

void ImageControl::TakeNewFrame() {
    if (!frameArrived_.exchange(false, std::memory_order_acq_rel)) return;
    std::shared_ptr<const VideoFrame> frame;
    {
        std::lock_guard lock(frameMutex_);
        frame = std::move(pendingFrame_);
    }
    shownFrame_ = std::move(frame);
    if (shownFrame_) {
        // Wraps the frame's own pixels: no copy, the frame stays alive while shown.
        shownImage_ = QImage(shownFrame_->pixels, shownFrame_->width, shownFrame_->height,
                             shownFrame_->stride, QImage::Format_RGB32);
    } else {
        shownImage_ = QImage();
    }
    setAttribute(Qt::WA_OpaquePaintEvent, shownFrame_ != nullptr);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!shownImage_.isNull()) {
        const QRect target = placementSet_ ? placement_ : rect();
        if (target.size() != rect().size() || target.topLeft() != QPoint(0, 0)) {
            painter.fillRect(rect(), Qt::black);
        }
        if (target.size() != shownImage_.size()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.drawImage(target, shownImage_);
        return;
    }
    if (const auto* image = static_cast<const QImage*>(pictures_.NativeImage(picture_))) {
        painter.drawImage(0, 0, *image);
    }
}

HookResult ImageControl::CallHook(int code, std::uint32_t wparam, QPoint client) {
    if (!hook_) return HookResult::PassOn;
    return hook_(Message{code, wparam, Point{client.x(), client.y()}});
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragged_ = false;
    pressPoint_ = event->position().toPoint();
    CallHook(events::ButtonDown, ButtonFlags(event->buttons()), pressPoint_);
    sink_.Queue(Event{events::Control, owner_.Number(), number_, 0});
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (pressed_ && (p - pressPoint_).manhattanLength() > QApplication::startDragDistance()) {
        dragged_ = true;  // the control lets go of the mouse
    }
    const std::uint32_t flags = ButtonFlags(event->buttons());
    CallHook(events::MouseMove, flags, p);
    owner_.ReportChildMessage(events::MouseMove, flags);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // Dragged farther than the drag distance, the control has let go of the mouse: the
    // release is its own only when it happens over it.
    const QPoint at = event->position().toPoint();
    if (!dragged_ || rect().contains(at))
        CallHook(events::ButtonUp, ButtonFlags(event->buttons()), at);
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragged_ = false;
    pressPoint_ = event->position().toPoint();
    CallHook(events::ButtonDown, ButtonFlags(event->buttons()), pressPoint_);
    sink_.Queue(Event{events::Control, owner_.Number(), number_, 0});
}

// --- SeekBar -------------------------------------------------------------------------------

namespace {
constexpr int GrooveLeft = 5;  // first column inside the groove
constexpr int ThumbWidth = 9;
constexpr int ThumbHeight = 7;
constexpr int ThumbTop = 3;
constexpr int ChannelTop = 5;
constexpr int ChannelHeight = 3;
constexpr int TickTop = 12;
constexpr int TickHeight = 2;
}  // namespace

SeekBar::SeekBar(int number, const PictureStore& pictures, const SeekBarBrushes& brushes,
                 EventSink& sink, TopWindow& owner)
    : QWidget(&owner),
      number_(number),
      pictures_(pictures),
      brushes_(brushes),
      sink_(sink),
      owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void SeekBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = std::clamp(position_, minimum_, std::max(minimum_, maximum_));
    update();
    ValueChanged();
}

void SeekBar::SetPosition(int position) {
    const int clamped = std::clamp(position, minimum_, std::max(minimum_, maximum_));
    if (clamped == position_) return;
    position_ = clamped;
    update();
    ValueChanged();
}

void SeekBar::ValueChanged() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(this, position_);
    QAccessible::updateAccessibility(&event);
}

QRect SeekBar::ChannelRect() const {
    return QRect(GrooveLeft + 1, ChannelTop, width() - 2 * (GrooveLeft + 1), ChannelHeight);
}

QRect SeekBar::ThumbRect() const {
    const int travel = width() - 2 * GrooveLeft - ThumbWidth;
    const int span = maximum_ - minimum_;
    const int offset =
        span > 0 ? static_cast<int>(static_cast<long long>(position_ - minimum_) * travel / span)
                 : 0;
    return QRect(GrooveLeft + offset, ThumbTop, ThumbWidth, ThumbHeight);
}

int SeekBar::ValueAt(int x) const {
    const int travel = width() - 2 * GrooveLeft - ThumbWidth;
    const int span = maximum_ - minimum_;
    if (span <= 0 || travel <= 0) return minimum_;
    const int offset = std::clamp(x - GrooveLeft - ThumbWidth / 2, 0, travel);
    return minimum_ +
           static_cast<int>((static_cast<long long>(offset) * span + travel / 2) / travel);
}

void SeekBar::ChangeByUser(int value) {
    const int clamped = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (clamped != position_) {
        position_ = clamped;
        update();
        ValueChanged();
    }
    // Every user action is reported, like the track bar's scroll notifications.
    sink_.Queue(Event{events::Control, owner_.Number(), number_, 0});
}

void SeekBar::FillWith(QPainter& painter, const QRect& rect, BrushId brush) {
    const auto* image = static_cast<const QImage*>(pictures_.NativeBrushImage(brush));
    if (!image) return;
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(rect, QBrush(*image));
}

void SeekBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setBrushOrigin(0, 0);
    if (const auto* back = static_cast<const QImage*>(pictures_.NativeBrushImage(brushes_.back))) {
        painter.fillRect(rect(), QBrush(*back));
    } else {
        painter.fillRect(rect(), Qt::darkCyan);
    }
    FillWith(painter, ChannelRect(), brushes_.channel);
    const int firstTick = GrooveLeft + ThumbWidth / 2;
    const int lastTick = width() - GrooveLeft - ThumbWidth + ThumbWidth / 2;
    FillWith(painter, QRect(firstTick, TickTop, 1, TickHeight), brushes_.thumb);
    FillWith(painter, QRect(lastTick, TickTop, 1, TickHeight), brushes_.thumb);
    FillWith(painter, ThumbRect(), brushes_.thumb);
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    ChangeByUser(ValueAt(event->position().toPoint().x()));
}

void SeekBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        const int value = ValueAt(event->position().toPoint().x());
        if (value != position_) ChangeByUser(value);
    }
    owner_.ReportChildMessage(events::MouseMove, ButtonFlags(event->buttons()));
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void SeekBar::keyPressEvent(QKeyEvent* event) {
    const int page = std::max(1, (maximum_ - minimum_) / 5);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            ChangeByUser(position_ - 1);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            ChangeByUser(position_ + 1);
            return;
        case Qt::Key_PageUp:
            ChangeByUser(position_ - page);
            return;
        case Qt::Key_PageDown:
            ChangeByUser(position_ + page);
            return;
        case Qt::Key_Home:
            ChangeByUser(minimum_);
            return;
        case Qt::Key_End:
            ChangeByUser(maximum_);
            return;
        default:
            event->ignore();  // the window handles the rest (space)
    }
}

void SeekBar::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace platform::qt
