// Internal to the Qt window layer: the widgets behind numbered windows and controls.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/media_engine.h"
#include "platform/picture_store.h"
#include "platform/window_layer.h"

namespace platform::qt {

// What a widget reports to the layer. The layer turns these into queued events.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void Queue(const Event& event) = 0;
};

// Maps a key to its Windows virtual-key code (0 when it has none).
int VirtualKey(int qtKey);

// A numbered top-level window: paints its background brush tiled from the client origin and
// reports its own mouse, key, size and close messages.
class TopWindow : public QWidget {
  public:
    TopWindow(int number, WindowStyle style, const PictureStore& pictures, EventSink& sink);

    int Number() const { return number_; }
    WindowStyle Style() const { return style_; }
    void SetBrush(BrushId brush);
    void SetHook(MessageHook hook) { hook_ = std::move(hook); }
    // Reports a message of one of this window's controls as the window's own.
    void ReportChildMessage(int code, std::uint32_t wparam);
    // While on, an activation gives the keyboard focus back to where it was when this was
    // turned on: the window manager's move and size loops take the input for a while, and
    // the activation after them is not a new one.
    void KeepFocus(bool on);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

  private:
    void Report(int code, std::uint32_t wparam, QPoint client, bool callHook);

    int number_;
    WindowStyle style_;
    const PictureStore& pictures_;
    EventSink& sink_;
    MessageHook hook_;
    BrushId brush_ = NoBrush;
    std::uint64_t brushSerial_ = 0;
    QBrush cachedBrush_;
    bool keepFocus_ = false;
    QPointer<QWidget> keptFocus_;
};

// An image control: draws its picture unscaled at 0,0 (or, as a video surface, the latest
// frame scaled into its placement) and reports presses as control events.
class ImageControl : public QWidget, public VideoOutput {
  public:
    ImageControl(int number, TopWindow& owner, const PictureStore& pictures, EventSink& sink);

    int Number() const { return number_; }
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
    HookResult CallHook(int code, std::uint32_t wparam, QPoint client);
    void QueueRepaint();  // any thread
    void TakeNewFrame();

    int number_;
    TopWindow& owner_;
    const PictureStore& pictures_;
    EventSink& sink_;
    MessageHook hook_;
    PictureNumber picture_ = NoPicture;
    qint64 pictureKey_ = 0;  // QImage::cacheKey of what was last set: changes with the pixels
    QPoint pressPoint_;
    bool pressed_ = false;
    bool dragged_ = false;

    std::mutex frameMutex_;
    std::shared_ptr<const VideoFrame> pendingFrame_;
    std::atomic<bool> frameArrived_{false};
    std::atomic<bool> repaintQueued_{false};
    // Without a repaint from the main loop for this long, the loop stands still.
    static constexpr qint64 kLoopStillMs = 40;
    QElapsedTimer sincePassRepaint_;
    std::shared_ptr<const VideoFrame> shownFrame_;
    QImage shownImage_;
    QRect placement_;
    bool placementSet_ = false;
};

// The track bar: a channel, a thumb and tick marks at both ends, painted with the owner's
// brushes. The user's changes raise ControlEvent; SetPosition raises nothing.
class SeekBar : public QWidget {
  public:
    SeekBar(int number, const PictureStore& pictures, const SeekBarBrushes& brushes,
            EventSink& sink, TopWindow& owner);

    int Number() const { return number_; }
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
    QRect ChannelRect() const;
    QRect ThumbRect() const;
    int ValueAt(int x) const;
    void ValueChanged();
    void FillWith(QPainter& painter, const QRect& rect, BrushId brush);

    int number_;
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
