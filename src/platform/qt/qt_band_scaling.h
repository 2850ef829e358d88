// Internal to the Qt window layer: a picture scaled with the toolkit's smooth (bilinear)
// transform in bands on several threads, which the toolkit alone draws on one.
#pragma once

#include <QImage>

#include <cstdint>

namespace platform::qt {

// Where ScaleInBands writes: rows of 32-bit pixels that nothing else touches meanwhile.
struct ScaleTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    qsizetype stride = 0;  // bytes per row
};

// Scales the whole picture into the target: bands on the toolkit's thread pool, the first
// on the caller's thread. Returns when every band is done.
void ScaleInBands(const QImage& from, const ScaleTarget& to);

}  // namespace platform::qt
