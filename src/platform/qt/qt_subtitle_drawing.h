// Internal to the Qt backend: the subtitle drawn over the picture it belongs to.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <string>

namespace platform::qt {

// Draws a text (UTF-8, lines separated by '\n') in white with a dark outline, centred near
// the bottom of the picture, sized from the picture's height and wrapped to its width. The
// letters are laid out and outlined once for each text and picture size and then only copied,
// so that a line on screen costs a small blend a frame.
class SubtitleDrawing {
  public:
    // Nothing for an empty text; nothing is drawn outside `picture`.
    void Draw(QPainter& painter, const QRect& picture, const std::string& text);

  private:
    void Render(const QSize& picture);

    std::string text_;
    QSize size_;     // of the picture the image was made for
    QImage image_;   // the outlined letters on a transparent ground
    QPoint offset_;  // of the image from the picture's top-left corner
};

}  // namespace platform::qt
