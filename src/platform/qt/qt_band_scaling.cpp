#include "platform/qt/qt_band_scaling.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>

namespace platform::qt {

namespace {

constexpr int MostBands = 8;
constexpr int BandRowsAtLeast = 64;

// One band of the target: the whole picture drawn shifted up by the band's top, clipped to
// the band, so every band samples the source as one drawing of the whole would.
void ScaleBand(const QImage& from, const ScaleTarget& to, int top, int bottom) {
    QImage band(to.pixels + static_cast<std::ptrdiff_t>(top) * to.stride, to.width, bottom - top,
                to.stride, QImage::Format_RGB32);
    QPainter painter(&band);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, -top, to.width, to.height), from);
}

}  // namespace

void ScaleInBands(const QImage& from, const ScaleTarget& to) {
    if (to.width <= 0 || to.height <= 0) return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int bands = std::clamp(std::min(pool->maxThreadCount(), MostBands), 1,
                                 std::max(to.height / BandRowsAtLeast, 1));
    auto top = [&](int k) { return to.height * k / bands; };
    QSemaphore done;
    for (int k = 1; k < bands; ++k) {
        pool->start([&, k] {
            ScaleBand(from, to, top(k), top(k + 1));
            done.release();
        });
    }
    ScaleBand(from, to, top(0), top(1));
    done.acquire(bands - 1);
}

}  // namespace platform::qt
