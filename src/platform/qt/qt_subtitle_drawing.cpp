#include "platform/qt/qt_subtitle_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>

namespace platform::qt {
namespace {

constexpr int LinesPerPicture = 18;  // the letters' height: an eighteenth of the picture's
constexpr int MinimumPixels = 10;
constexpr double UsableWidth = 0.9;  // lines wrap before the picture's edges

// The words of each line of the text, wrapped to lines no wider than `width`; a word wider
// than that stands on a line of its own.
QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

}  // namespace

void SubtitleDrawing::Draw(QPainter& painter, const QRect& picture, const std::string& text) {
    if (text.empty() || picture.isEmpty()) return;
    if (text != text_ || picture.size() != size_) {
        text_ = text;
        size_ = picture.size();
        Render(size_);
    }
    if (image_.isNull()) return;
    painter.save();
    painter.setClipRect(picture);
    painter.drawImage(picture.topLeft() + offset_, image_);
    painter.restore();
}

void SubtitleDrawing::Render(const QSize& picture) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(MinimumPixels, picture.height() / LinesPerPicture));
    const QFontMetrics metrics(font);
    const QStringList lines = WrappedLines(QString::fromStdString(text_), metrics,
                                           static_cast<int>(picture.width() * UsableWidth));
    const qreal outline = std::max(2.0, font.pixelSize() / 7.0);
    const int step = metrics.lineSpacing();
    QPainterPath path;
    int baseline = metrics.ascent();
    for (const QString& line : lines) {
        path.addText((picture.width() - metrics.horizontalAdvance(line)) / 2, baseline, font, line);
        baseline += step;
    }
    const QRect box =
        path.boundingRect().adjusted(-outline, -outline, outline, outline).toAlignedRect();
    image_ = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.topLeft());
    painter.strokePath(
        path, QPen(QColor(16, 16, 16), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, Qt::white);
    // The last line's baseline stands a twentieth of the picture above its bottom.
    const int lastBaseline = baseline - step;
    const int bottomMargin = picture.height() / 20 + metrics.descent();
    offset_ = QPoint(box.left(), picture.height() - bottomMargin - lastBaseline + box.top());
}

}  // namespace platform::qt
