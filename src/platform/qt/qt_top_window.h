// Internal to the Qt window layer: the widget behind a numbered top-level window.
#pragma once

#include <QBrush>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "platform/picture_store.h"
#include "platform/qt/qt_event_sink.h"
#include "platform/window_layer.h"

namespace platform::qt {

// A numbered top-level window: paints its background brush tiled from the client origin and
// reports its own mouse, key, size and close messages.
class TopWindow : public QWidget {
  public:
    TopWindow(WindowNumber number, WindowStyle style, const PictureStore& pictures,
              EventSink& sink);

    WindowNumber Number() const { return number_; }
    WindowStyle Style() const { return style_; }
    void SetBrush(BrushId brush);
    void SetHook(MessageHook hook) { hook_ = std::move(hook); }
    // Reports a pointer move over one of this window's controls as the window's own.
    void ReportChildMove(HeldButtons held);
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
    // The hook sees the message first; the event is queued whatever it answers.
    void Report(const Message& message);
    void QueueOwn(EventKind kind);

    WindowNumber number_;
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

}  // namespace platform::qt
