// Where the seek bar's parts lie and which value a point of it stands for, in the bar's own
// pixels: the same on every backend, so that the bar looks and answers the same whichever
// system draws it. A horizontal bar; heights are fixed, the width is the bar's.
#pragma once

#include <array>

#include "platform/types.h"

namespace platform {

class SeekBarGeometry {
  public:
    // A bar of that width holding a value between minimum and maximum (maximum below minimum
    // counts as minimum).
    SeekBarGeometry(int width, int minimum, int maximum);

    // The groove the thumb runs in.
    Rect Channel() const;
    // The thumb standing at the value (clamped to the range).
    Rect Thumb(int value) const;
    // The one-pixel marks under the thumb's centre at either end of its travel.
    std::array<Rect, 2> Ticks() const;
    // The value whose thumb is centred nearest to x, for a click or a drag at x.
    int ValueAt(int x) const;

  private:
    int Travel() const;

    int width_;
    int minimum_;
    int maximum_;
};

}  // namespace platform
