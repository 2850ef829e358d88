// The pointer-over-control test on its edges.
#include <gtest/gtest.h>

#include "core/window_helpers.h"
#include "fakes.h"

namespace {

TEST(IsPointerOverControl, EveryEdgeCountsAndOnePixelBeyondRightAndBottom) {
    fakes::TestApp t;
    t.windows.OpenWindow(0, 100, 200, 308, 86, "", platform::WindowStyle::Transport);
    t.windows.CreateImageControl(0, 5, 0, 71, 308, 15, platform::NoPicture);
    const auto over = [&](int x, int y) {
        t.windows.cursor = {x, y};
        return minnow::IsPointerOverControl(t.app, minnow::ControlId::SeekBar);
    };
    // The control's screen rectangle: left 100, top 271, right 408, bottom 286.
    struct Case {
        int x, y;
        bool expected;
    } cases[] = {{100, 271, true},  {408, 286, true},  {99, 280, false}, {409, 280, false},
                 {200, 270, false}, {200, 287, false}, {250, 278, true}, {408, 271, true}};
    for (const auto& c : cases) EXPECT_EQ(over(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(IsPointerOverControl, MissingControlIsNeverUnderThePointer) {
    fakes::TestApp t;
    t.windows.cursor = {0, 0};
    EXPECT_FALSE(minnow::IsPointerOverControl(t.app, minnow::ControlId::VideoCloseButton));
}

}  // namespace
