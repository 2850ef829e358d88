#include "platform/qt/qt_seek_bar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/qt_input.h"

namespace platform::qt {

namespace {
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

SeekBar::SeekBar(ControlNumber number, const PictureStore& pictures, const SeekBarBrushes& brushes,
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

SeekBarGeometry SeekBar::Geometry() const { return SeekBarGeometry(width(), minimum_, maximum_); }

int SeekBar::ValueAt(int x) const { return Geometry().ValueAt(x); }

void SeekBar::ChangeByUser(int value) {
    const int clamped = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (clamped != position_) {
        position_ = clamped;
        update();
        ValueChanged();
    }
    // Every user action is reported, like the track bar's scroll notifications.
    Event e;
    e.kind = EventKind::Control;
    e.window = owner_.Number();
    e.control = number_;
    sink_.Queue(e);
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
    const SeekBarGeometry bar = Geometry();
    FillWith(painter, ToQRect(bar.Channel()), brushes_.channel);
    for (const Rect& tick : bar.Ticks()) FillWith(painter, ToQRect(tick), brushes_.thumb);
    FillWith(painter, ToQRect(bar.Thumb(position_)), brushes_.thumb);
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
    owner_.ReportChildMove(HeldOf(event->buttons()));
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
