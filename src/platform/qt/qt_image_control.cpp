#include "platform/qt/qt_image_control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include "platform/qt/qt_band_scaling.h"
#include "platform/qt/qt_input.h"

namespace platform::qt {

namespace {

// A 4K picture's unscaled copy (33 MB) is worth spreading over threads; a 1080p one is
// quick on the UI thread, and the threads' wake-ups would cost more than they save.
constexpr int LargePixels = 3840 * 2000;

bool Large(const QRect& r) { return r.width() * r.height() >= LargePixels; }

// Scales (or copies) the frame straight into the window's backing store, in bands on several
// threads: one pass, no copy between, and the pass that paints it short. Only where the store is a
// plain 32-bit image the widget maps into by a translation; false elsewhere, for the painter's own
// drawing.
bool ScaleIntoStore(QPainter& painter, const QRect& target, const QImage& frame) {
    auto* store = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
    if (!store || store->depth() != 32 || store->devicePixelRatio() != 1.0) return false;
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate) return false;
    const QRect at = t.mapRect(target);
    if (!store->rect().contains(at)) return false;
    ScaleInBands(frame, ScaleTarget{store->bits() + at.y() * store->bytesPerLine() + at.x() * 4,
                                    at.width(), at.height(), store->bytesPerLine()});
    return true;
}

}  // namespace

ImageControl::ImageControl(ControlNumber number, TopWindow& owner, const PictureStore& pictures,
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
    frames_.Post(std::move(frame));
    QueueRepaint();
}

void ImageControl::ClearFrame() {
    frames_.Post(nullptr);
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
    if (!frames_.TakeNew()) return;
    const auto& frame = frames_.Shown();
    if (frame) {
        // Wraps the frame's own pixels: no copy, the frame stays alive while shown.
        shownImage_ =
            QImage(frame->pixels, frame->width, frame->height, frame->stride, QImage::Format_RGB32);
    } else {
        shownImage_ = QImage();
    }
    setAttribute(Qt::WA_OpaquePaintEvent, frame != nullptr);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!shownImage_.isNull()) {
        const QRect target = placementSet_ ? placement_ : rect();
        if (target.size() != rect().size() || target.topLeft() != QPoint(0, 0)) {
            painter.fillRect(rect(), Qt::black);
        }
        const bool scaled = target.size() != shownImage_.size();
        if (!(scaled || Large(target)) || !ScaleIntoStore(painter, target, shownImage_)) {
            if (scaled) painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, shownImage_);
        }
        // Over the picture however it got into the store.
        if (const auto& frame = frames_.Shown()) subtitle_.Draw(painter, target, frame->subtitle);
        return;
    }
    if (const auto* image = static_cast<const QImage*>(pictures_.NativeImage(picture_))) {
        painter.drawImage(0, 0, *image);
    }
}

void ImageControl::CallHook(const Message& message) {
    if (hook_) hook_(message);
}

// A press or the second press of a double click: the control holds the mouse and reports.
void ImageControl::Press(QMouseEvent* event) {
    pressed_ = true;
    dragged_ = false;
    pressPoint_ = event->position().toPoint();
    CallHook(MessageOf(EventKind::ButtonDown, *event));
    Event e;
    e.kind = EventKind::Control;
    e.window = owner_.Number();
    e.control = number_;
    sink_.Queue(e);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Press(event);
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Press(event);
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (pressed_ && (p - pressPoint_).manhattanLength() > QApplication::startDragDistance()) {
        dragged_ = true;  // the control lets go of the mouse
    }
    const Message move = MessageOf(EventKind::PointerMove, *event);
    CallHook(move);
    owner_.ReportChildMove(move.held);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // Dragged farther than the drag distance, the control has let go of the mouse: the
    // release is its own only when it happens over it.
    if (!dragged_ || rect().contains(event->position().toPoint()))
        CallHook(MessageOf(EventKind::ButtonUp, *event));
}

}  // namespace platform::qt
