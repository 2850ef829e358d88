#include "platform/common/seek_bar_geometry.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int GrooveLeft = 5;  // first column inside the groove
constexpr int ThumbWidth = 9;
constexpr int ThumbHeight = 7;
constexpr int ThumbTop = 3;
constexpr int ChannelTop = 5;
constexpr int ChannelHeight = 3;
constexpr int TickTop = 12;
constexpr int TickHeight = 2;

Rect At(int left, int top, int width, int height) {
    return Rect{left, top, left + width, top + height};
}
}  // namespace

SeekBarGeometry::SeekBarGeometry(int width, int minimum, int maximum)
    : width_(width), minimum_(minimum), maximum_(std::max(minimum, maximum)) {}

int SeekBarGeometry::Travel() const { return std::max(0, width_ - 2 * GrooveLeft - ThumbWidth); }

Rect SeekBarGeometry::Channel() const {
    return At(GrooveLeft + 1, ChannelTop, std::max(0, width_ - 2 * (GrooveLeft + 1)),
              ChannelHeight);
}

Rect SeekBarGeometry::Thumb(int value) const {
    const int span = maximum_ - minimum_;
    const int position = std::clamp(value, minimum_, maximum_);
    const int offset =
        span > 0 ? static_cast<int>(static_cast<long long>(position - minimum_) * Travel() / span)
                 : 0;
    return At(GrooveLeft + offset, ThumbTop, ThumbWidth, ThumbHeight);
}

std::array<Rect, 2> SeekBarGeometry::Ticks() const {
    const int first = GrooveLeft + ThumbWidth / 2;
    const int last = GrooveLeft + Travel() + ThumbWidth / 2;
    return {At(first, TickTop, 1, TickHeight), At(last, TickTop, 1, TickHeight)};
}

int SeekBarGeometry::ValueAt(int x) const {
    const int travel = Travel();
    const int span = maximum_ - minimum_;
    if (span <= 0 || travel <= 0) return minimum_;
    const int offset = std::clamp(x - GrooveLeft - ThumbWidth / 2, 0, travel);
    return minimum_ +
           static_cast<int>((static_cast<long long>(offset) * span + travel / 2) / travel);
}

}  // namespace platform
