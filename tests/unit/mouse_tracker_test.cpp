// The mouse tracker's reports for sequences of pointer and button states, one poll a step.
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"
#include "player/mouse_tracker.h"

namespace {

using minnow::MouseReport;
using R = MouseReport;

constexpr platform::NativeHandle A = 2010, B = 2011, Foreign = 77;

// The pointer's x picks the window under it: 0 = control A, 1 = control B, 2 = foreign.
struct Step {
    bool active;
    int where;
    bool left, right;
    MouseReport expect;
    platform::NativeHandle window;
    int injectedAfter = -1;  // total injections expected after the step, -1 = don't check
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    bool swapped = false;
};

const std::vector<Sequence> AllSequences = {
    {"enter settles over two polls",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, false, false, R::None, 0}}},
    {"press on A, drag onto B, release there",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, true, false, R::MousePress, A},
      {true, 1, true, false, R::MouseLeave, A},
      {true, 1, true, false, R::MouseEnter, B},
      {true, 1, false, false, R::MouseClick, B},
      {true, 1, false, false, R::None, 0}}},
    {"release off the pressed control is no click",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, true, false, R::MousePress, A},
      {true, 2, false, false, R::MouseLeave, A}}},
    {"one poll on a foreign window: leave without enter",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 2, false, false, R::MouseLeave, A},
      {true, 0, false, false, R::None, 0},
      {true, 0, false, false, R::None, 0}}},
    {"inactive window: no press, pointer not sampled",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {false, 1, true, false, R::None, 0},
      {false, 1, false, false, R::None, 0},
      {true, 1, false, false, R::MouseLeave, A}}},
    {"secondary button acts as an injected primary press and release",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, false, true, R::MouseSecondaryPress, 0, 1},
      {true, 0, true, true, R::None, 0, 1},  // the injected press is down now
      {true, 0, true, false, R::MouseSecondaryClick, 0, 2},
      {true, 0, true, false, R::None, 0},  // the injected release not yet seen: suppressed
      {true, 0, false, false, R::None, 0},
      {true, 0, true, false, R::MousePress, A}}},
    // A poll while another window is active still uses up one of the two suppressed
    // results: the injected release then counts as a click.
    {"suppression counts down in inactive polls too",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, false, true, R::MouseSecondaryPress, 0, 1},
      {true, 0, true, false, R::MouseSecondaryClick, 0, 2},
      {false, 0, true, false, R::None, 0},  // inactive: 2 -> 1
      {true, 0, true, false, R::None, 0},   // the injected press: 1 -> 0
      {true, 0, false, false, R::MouseClick, A}}},
    {"swapped buttons: the right button is primary",
     {{true, 0, false, false, R::MouseLeave, 0},
      {true, 0, false, false, R::MouseEnter, A},
      {true, 0, false, true, R::MousePress, A},
      {true, 0, false, false, R::MouseClick, A}},
     true},
};

class MouseTrackerTest : public testing::TestWithParam<Sequence> {};

TEST_P(MouseTrackerTest, ReportsEachPoll) {
    fakes::FakeWindowLayer windows;
    windows.OpenWindow(0, 0, 0, 308, 86, "", platform::WindowStyle::Transport);
    windows.swapped = GetParam().swapped;
    windows.windowAt = [](platform::Point p) { return p.x == 0 ? A : p.x == 1 ? B : Foreign; };
    minnow::MouseTracker tracker;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        windows.active = step.active ? fakes::FakeWindowLayer::HandleOfWindow(0) : 0;
        windows.cursor = {step.where, 0};
        windows.buttonDown[1] = step.left;
        windows.buttonDown[2] = step.right;
        const auto report = minnow::PollMouseTracker(tracker, windows, 0);
        EXPECT_EQ(report.code, step.expect) << "step " << index;
        if (step.expect != R::None) {
            EXPECT_EQ(report.window, step.window) << "step " << index;
        }
        if (step.injectedAfter >= 0) {
            EXPECT_EQ(static_cast<int>(windows.injected.size()), step.injectedAfter)
                << "step " << index;
        }
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MouseTrackerTest, testing::ValuesIn(AllSequences),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(MouseTrackerInjection, PressThenReleaseAtThePointer) {
    fakes::FakeWindowLayer windows;
    windows.OpenWindow(0, 0, 0, 308, 86, "", platform::WindowStyle::Transport);
    windows.active = fakes::FakeWindowLayer::HandleOfWindow(0);
    windows.underPointer = A;
    minnow::MouseTracker tracker;
    windows.buttonDown[2] = true;
    minnow::PollMouseTracker(tracker, windows, 0);
    windows.buttonDown[2] = false;
    minnow::PollMouseTracker(tracker, windows, 0);
    EXPECT_EQ(windows.injected, (std::vector<bool>{true, false}));
}

}  // namespace
