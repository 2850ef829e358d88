// Internal to the Qt window layer: the widget behind a numbered image control.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>

#include "platform/common/frame_mailbox.h"
#include "platform/media_engine.h"
#include "platform/picture_store.h"
#include "platform/qt/qt_event_sink.h"
#include "platform/qt/qt_subtitle_drawing.h"
#include "platform/qt/qt_top_window.h"
#include "platform/window_layer.h"

namespace platform::qt {

// An image control: draws its picture unscaled at 0,0 (or, as a video surface, the latest
// frame scaled into its placement) and reports presses as control events.
class ImageControl : public QWidget, public VideoOutput {
  public:
    ImageControl(ControlNumber number, TopWindow& owner, const PictureStore& pictures,
                 EventSink& sink);

    ControlNumber Number() const { return number_; }
    void SetPicture(PictureNumber picture);
    void SetHook(MessageHook hook) { hook_ = std::move(hook); }
    // The main loop's repaint: only when a new frame has arrived since the last one.
    void RepaintIfNewFrame();

    void PresentFrame(std::shared_ptr<const VideoFrame> frame) override;
    void ClearFrame() override;
    void SetPlacement(int x, int y, int width, int height) override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

  private:
    void CallHook(const Message& message);
    void Press(QMouseEvent* event);
    void QueueRepaint();  // any thread
    void TakeNewFrame();

    ControlNumber number_;
    TopWindow& owner_;
    const PictureStore& pictures_;
    EventSink& sink_;
    MessageHook hook_;
    PictureNumber picture_ = NoPicture;
    qint64 pictureKey_ = 0;  // QImage::cacheKey of what was last set: changes with the pixels
    QPoint pressPoint_;
    bool pressed_ = false;
    bool dragged_ = false;

    FrameMailbox frames_;
    std::atomic<bool> repaintQueued_{false};
    // Without a repaint from the main loop for this long, the loop stands still.
    static constexpr qint64 kLoopStillMs = 40;
    QElapsedTimer sincePassRepaint_;
    QImage shownImage_;
    SubtitleDrawing subtitle_;
    QRect placement_;
    bool placementSet_ = false;
};

}  // namespace platform::qt
