#include "platform/common/wheel_distance.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int NotchDistance = 120;
}

int WheelNotchesOf(int distance) { return std::clamp(distance, -32768, 32767) / NotchDistance; }

}  // namespace platform
