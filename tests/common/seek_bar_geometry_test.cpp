// The seek bar's geometry, which both backends draw and answer clicks with.
#include <gtest/gtest.h>

#include "platform/common/seek_bar_geometry.h"

namespace {

using platform::Rect;
using platform::SeekBarGeometry;

int Centre(const Rect& r) { return (r.left + r.right - 1) / 2; }

// The transport window's 308-pixel bar.
TEST(SeekBarGeometry, PartsOfTheTransportBar) {
    const SeekBarGeometry bar(308, 1, 10);
    EXPECT_EQ(bar.Channel(), (Rect{6, 5, 302, 8}));
    EXPECT_EQ(bar.Ticks()[0], (Rect{9, 12, 10, 14}));
    EXPECT_EQ(bar.Ticks()[1], (Rect{298, 12, 299, 14}));
    struct Case {
        int value;
        int left;
    };
    const Case cases[] = {{1, 5}, {9, 261}, {10, 294}, {0, 5}, {11, 294}};  // out of range: clamped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bar.Thumb(c.value), (Rect{c.left, 3, c.left + 9, 10}));
    }
}

// A click goes to the value whose thumb is centred nearest: 90 % along a 10-second bar is the
// ninth second; the ends and beyond them are the range's ends; each thumb's centre is its own
// value (where the bar has a pixel for each).
TEST(SeekBarGeometry, ClicksGoToTheValueUnderThePoint) {
    const SeekBarGeometry bar(308, 1, 10);
    struct Case {
        int x;
        int value;
    };
    const Case cases[] = {{277, 9}, {0, 1},    {9, 1},    {25, 1},
                          {26, 2},  {298, 10}, {307, 10}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bar.ValueAt(c.x), c.value);
    }
    for (const auto& [width, minimum, maximum] :
         {std::tuple{308, 1, 10}, {308, 1, 290}, {616, 1, 250}, {100, 5, 6}}) {
        const SeekBarGeometry other(width, minimum, maximum);
        for (int v = minimum; v <= maximum; ++v) {
            ASSERT_EQ(other.ValueAt(Centre(other.Thumb(v))), v) << width << " " << maximum;
        }
    }
}

// No range, or a bar too narrow for the thumb to travel: the thumb stays at the start and
// every point is the minimum.
TEST(SeekBarGeometry, EmptyRangesAndNarrowBars) {
    for (const auto& [width, minimum, maximum] :
         {std::tuple{308, 1, 1}, {308, 5, 2}, {19, 1, 10}, {4, 1, 10}}) {
        const SeekBarGeometry bar(width, minimum, maximum);
        EXPECT_EQ(bar.Thumb(maximum).left, 5);
        EXPECT_EQ(bar.ValueAt(width), minimum);
        EXPECT_GE(bar.Channel().right, bar.Channel().left);
    }
}

}  // namespace
