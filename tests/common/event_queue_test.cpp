// The window layers' event queue: order kept, runs of pointer moves and control reports of
// one window and control collapsed into the latest.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/event_queue.h"

namespace {

using platform::ControlNumber;
using platform::Event;
using platform::EventKind;
using platform::WindowNumber;

Event Make(EventKind kind, int window, int control = 0, bool leftHeld = false) {
    Event e;
    e.kind = kind;
    e.window = WindowNumber{window};
    e.control = ControlNumber{control};
    e.held.left = leftHeld;
    return e;
}

std::vector<Event> Drain(platform::EventQueue& queue) {
    std::vector<Event> out;
    while (!queue.Empty()) out.push_back(queue.Pop());
    return out;
}

bool Same(const Event& a, const Event& b) {
    return a.kind == b.kind && a.window == b.window && a.control == b.control && a.held == b.held;
}

TEST(EventQueue, CollapsesOnlyRunsOfTheSameMoveOrControlReport) {
    const Event move0 = Make(EventKind::PointerMove, 0);
    const Event move0Held = Make(EventKind::PointerMove, 0, 0, true);
    const Event move21 = Make(EventKind::PointerMove, 21);
    const Event bar = Make(EventKind::Control, 0, 5);
    const Event play = Make(EventKind::Control, 0, 10);
    const Event down = Make(EventKind::ButtonDown, 0);
    struct Case {
        const char* what;
        std::vector<Event> pushed;
        std::vector<Event> popped;
    } cases[] = {
        {"moves of one window: the latest", {move0, move0Held}, {move0Held}},
        {"moves of two windows", {move0, move21}, {move0, move21}},
        {"reports of one control", {bar, bar, bar}, {bar}},
        {"reports of two controls", {bar, play}, {bar, play}},
        {"a press between moves keeps its place", {move0, down, move0}, {move0, down, move0}},
        {"presses are never merged", {down, down}, {down, down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::EventQueue queue;
        for (const Event& e : c.pushed) queue.Push(e);
        const std::vector<Event> popped = Drain(queue);
        ASSERT_EQ(popped.size(), c.popped.size());
        for (std::size_t i = 0; i < popped.size(); ++i) EXPECT_TRUE(Same(popped[i], c.popped[i]));
    }
}

TEST(EventQueue, AnEmptyQueueGivesNone) {
    platform::EventQueue queue;
    EXPECT_EQ(queue.Pop().kind, EventKind::None);
}

}  // namespace
