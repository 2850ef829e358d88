// Where the TransportWindow opens: centred on the primary screen, also when another screen
// lies left of it or above it, so that the primary one does not start at (0, 0).
#include <gtest/gtest.h>

#include "core/enumerations.h"
#include "fakes.h"
#include "shell/window_creation.h"

namespace {

struct OpenCase {
    platform::Point origin;
    platform::Size screen;
    int x, y;
};

class TransportWindowPlace : public testing::TestWithParam<OpenCase> {};

TEST_P(TransportWindowPlace, CentredOnThePrimaryScreen) {
    const OpenCase c = GetParam();
    fakes::TestApp t;
    t.desktop.screenOrigin = c.origin;
    t.desktop.screen = c.screen;
    minnow::CreateTransportWindow(t.app);
    const auto* w = t.windows.Win(minnow::WindowId::TransportWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ((platform::Point{w->x, w->y}), (platform::Point{c.x, c.y}));
}

INSTANTIATE_TEST_SUITE_P(Screens, TransportWindowPlace,
                         testing::Values(OpenCase{{0, 0}, {1280, 1024}, 486, 469},
                                         OpenCase{{1024, 0}, {1280, 1024}, 1024 + 486, 469},
                                         OpenCase{{0, 768}, {1280, 1024}, 486, 768 + 469},
                                         OpenCase{{1920, 0}, {1025, 769}, 1920 + 358, 341}));

}  // namespace
