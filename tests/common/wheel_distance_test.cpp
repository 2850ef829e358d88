// A wheel's distance in whole notches, as both window layers report it.
#include <gtest/gtest.h>

#include "platform/common/wheel_distance.h"

namespace {

TEST(WheelNotchesOf, TruncatesTowardsZeroWithinTheSixteenBitField) {
    struct Case {
        int distance;
        int notches;
    } cases[] = {{120, 1}, {-120, -1}, {240, 2},       {119, 0},     {-119, 0},     {60, 0},
                 {359, 2}, {0, 0},     {-32768, -273}, {40000, 273}, {-40000, -273}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WheelNotchesOf(c.distance), c.notches) << c.distance;
    }
}

}  // namespace
