// The video surface's scaling of frames (full screen) against a plain bilinear filter computed
// in floating point: the picture stays as smooth as the frame, never blocky.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/qt/qt_band_scaling.h"

namespace {

using platform::qt::ScaleInBands;
using platform::qt::ScaleTarget;

struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bytes;
    Picture(int w, int h, int padding = 0)
        : width(w),
          height(h),
          stride(w * 4 + padding),
          bytes(static_cast<std::size_t>(stride) * h) {}
    std::uint8_t& At(int x, int y, int c) { return bytes[y * stride + x * 4 + c]; }
    std::uint8_t At(int x, int y, int c) const { return bytes[y * stride + x * 4 + c]; }
    QImage Image() const {
        return QImage(bytes.data(), width, height, stride, QImage::Format_RGB32);
    }
    ScaleTarget Target() { return ScaleTarget{bytes.data(), width, height, stride}; }
};

// Sharp edges and gradients in every channel: a nearest-neighbour pick or a wrong phase is
// many levels off on them.
Picture Pattern(int w, int h) {
    Picture p(w, h, 12);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.At(x, y, 0) = static_cast<std::uint8_t>(((x / 3 + y / 2) % 2) * 255);
            p.At(x, y, 1) = static_cast<std::uint8_t>(255 * x / std::max(w - 1, 1));
            p.At(x, y, 2) = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
            p.At(x, y, 3) = 0xff;  // the unused byte of BGRx
        }
    }
    return p;
}

double Sample(const Picture& p, double x, double y, int c) {
    auto at = [&](int i, int j) { return static_cast<double>(p.bytes[j * p.stride + i * 4 + c]); };
    x = std::clamp(x, 0.0, p.width - 1.0);
    y = std::clamp(y, 0.0, p.height - 1.0);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const double fx = x - x0, fy = y - y0;
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
           (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

struct Error {
    double worst = 0, mean = 0;
};

Error CompareWithReference(const Picture& source, const Picture& target) {
    Error e;
    const double sx = static_cast<double>(source.width) / target.width;
    auto got = [&](int x, int y, int c) { return target.At(x, y, c); };
    const double sy = static_cast<double>(source.height) / target.height;
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double want = Sample(source, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5, c);
                const double diff = std::abs(want - got(x, y, c));
                e.worst = std::max(e.worst, diff);
                e.mean += diff;
            }
        }
    }
    e.mean /= 3.0 * target.width * target.height;
    return e;
}

// The factors full screen meets: 1080p on 4K and 1440p screens, 4K on smaller ones, a
// picture stretched to a screen of another shape, odd sizes, a single pixel.
TEST(BandScaling, MatchesAPlainBilinearFilter) {
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = {
        {96, 54, 192, 108},  // 2x
        {96, 54, 128, 72},   // 4/3
        {96, 54, 48, 27},    // 1/2
        {96, 54, 64, 36},    // 2/3
        {64, 36, 64, 51},    // 16:9 on 5:4, down only
        {33, 17, 97, 61},   {1, 1, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th);
        const Picture source = Pattern(c.sw, c.sh);
        Picture target(c.tw, c.th, 16);
        ScaleInBands(source.Image(), target.Target());
        const Error e = CompareWithReference(source, target);
        // The toolkit's filter weighs in steps of 1/256 and rounds twice: a few levels at
        // most; a nearest-neighbour pick is off by up to 255 on the pattern's edges.
        EXPECT_LE(e.worst, 4.0);
        EXPECT_LE(e.mean, 1.0);
    }
}

// Bands scaled on several threads make the picture one drawing of the whole makes, and
// write nothing beyond the target's rows (the backing store's other pixels).
TEST(BandScaling, BandsMakeThePictureOneDrawingMakes) {
    const Picture source = Pattern(50, 31);
    Picture around(140, 720);
    std::fill(around.bytes.begin(), around.bytes.end(), std::uint8_t{0x5a});
    ScaleTarget inside{around.bytes.data() + 10 * around.stride + 7 * 4, 120, 700, around.stride};
    ScaleInBands(source.Image(), inside);
    QImage whole(120, 700, QImage::Format_RGB32);
    {
        QPainter painter(&whole);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 120, 700), source.Image());
    }
    const QImage result(around.bytes.data(), around.width, around.height, around.stride,
                        QImage::Format_ARGB32);
    for (int y = 0; y < around.height; ++y) {
        for (int x = 0; x < around.width; ++x) {
            const bool in = x >= 7 && x < 127 && y >= 10 && y < 710;
            const QRgb want = in ? whole.pixel(x - 7, y - 10) : 0x5a5a5a5au;
            ASSERT_EQ(result.pixel(x, y), want) << "at " << x << "," << y;
        }
    }
}

}  // namespace
