// Internal to the Qt window layer: the widget behind the numbered seek bar.
#pragma once

#include <QWidget>

#include "platform/common/seek_bar_geometry.h"
#include "platform/picture_store.h"
#include "platform/qt/qt_event_sink.h"
#include "platform/qt/qt_top_window.h"
#include "platform/window_layer.h"

namespace platform::qt {

// The track bar: a channel, a thumb and tick marks at both ends, painted with the owner's
// brushes. The user's changes raise ControlEvent; SetPosition raises nothing.
class SeekBar : public QWidget {
  public:
    SeekBar(ControlNumber number, const PictureStore& pictures, const SeekBarBrushes& brushes,
            EventSink& sink, TopWindow& owner);

    ControlNumber Number() const { return number_; }
    void SetRange(int minimum, int maximum);
    void SetPosition(int position);
    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // A change as if made by the user's hand: clamped to the range and reported.
    void ChangeByUser(int value);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;

  private:
    SeekBarGeometry Geometry() const;
    int ValueAt(int x) const;
    void ValueChanged();
    void FillWith(QPainter& painter, const QRect& rect, BrushId brush);

    ControlNumber number_;
    const PictureStore& pictures_;
    SeekBarBrushes brushes_;
    EventSink& sink_;
    TopWindow& owner_;
    int minimum_ = 1;
    int maximum_ = 10;
    int position_ = 1;
    bool dragging_ = false;
};

}  // namespace platform::qt
