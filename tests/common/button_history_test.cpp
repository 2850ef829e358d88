// The button history both window layers answer IsButtonDown and CursorPos from: every press
// and release on our windows told once and in order, even between two polls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/button_history.h"

namespace {

using platform::ButtonHistory;
using platform::MouseButton;
using platform::Point;

struct History : testing::Test {
    std::int64_t now = 1000;
    ButtonHistory history{[this] { return now; }};

    // What a caller polling the left button sees over successive polls.
    std::vector<bool> Polls(std::vector<bool> heldNow) {
        std::vector<bool> told;
        for (bool held : heldNow) told.push_back(history.Next(MouseButton::Left, held));
        return told;
    }
};

TEST_F(History, EdgesBetweenTwoPollsAreToldOneAtATimeInOrder) {
    struct Case {
        const char* what;
        bool heldBefore;
        std::vector<bool> edges;  // recorded between two polls, true = press
        bool heldNow;
        std::vector<bool> expected;
    } cases[] = {
        {"a tap", false, {true, false}, false, {true, false, false}},
        {"a release and the next press", true, {false, true}, true, {false, true, true}},
        {"a double click's press twice", false, {true, true, false}, false, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonHistory h{[this] { return now; }};
        if (c.heldBefore) {
            h.Record(MouseButton::Left, true, {});
            EXPECT_TRUE(h.Next(MouseButton::Left, true));
        }
        for (bool down : c.edges) h.Record(MouseButton::Left, down, {});
        std::vector<bool> told;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            told.push_back(h.Next(MouseButton::Left, c.heldNow));
        EXPECT_EQ(told, c.expected);
    }
}

TEST_F(History, AnEdgePastItsLifetimeIsForgotten) {
    history.Record(MouseButton::Left, true, {});
    history.Record(MouseButton::Left, false, {});
    now += ButtonHistory::EdgeLifetimeMs + 1;
    EXPECT_EQ(Polls({false, false}), (std::vector<bool>{false, false}));
}

TEST_F(History, AChangeToldFromTheStateNowIsNotToldAgainWhenItsEdgeComes) {
    // The caller saw the press in the physical state before the toolkit delivered it.
    EXPECT_TRUE(history.Next(MouseButton::Left, true));
    history.Record(MouseButton::Left, true, {});
    EXPECT_EQ(Polls({true, true}), (std::vector<bool>{true, true}));
    history.Record(MouseButton::Left, false, {});
    EXPECT_EQ(Polls({false}), (std::vector<bool>{false}));
}

TEST_F(History, ATapSeenInTheStateNowBeforeItsEdgesIsToldOnce) {
    // Both changes read from the physical state, then the toolkit delivers both edges.
    EXPECT_TRUE(history.Next(MouseButton::Left, true));
    EXPECT_FALSE(history.Next(MouseButton::Left, false));
    history.Record(MouseButton::Left, true, {});
    history.Record(MouseButton::Left, false, {});
    EXPECT_EQ(Polls({false, false}), (std::vector<bool>{false, false}));  // no second click
}

TEST_F(History, AnOwedChangeWithoutAnEdgeOfOursIsLetGo) {
    // A press elsewhere, seen in the state now; then a press and release on our window.
    EXPECT_TRUE(history.Next(MouseButton::Left, true));
    EXPECT_FALSE(history.Next(MouseButton::Left, false));
    // The release of the press elsewhere: not the press owed, so nothing owed is kept.
    history.Record(MouseButton::Left, false, {});
    history.Record(MouseButton::Left, true, {});
    history.Record(MouseButton::Left, false, {});
    EXPECT_EQ(Polls({false, false, false}), (std::vector<bool>{true, false, false}));
}

TEST_F(History, TheButtonsAreApart) {
    history.Record(MouseButton::Right, true, {});
    EXPECT_FALSE(history.Next(MouseButton::Left, false));
    EXPECT_TRUE(history.Next(MouseButton::Right, false));
}

TEST_F(History, PendingPlaceIsWhereTheOldestUntoldEdgeHappened) {
    Point place;
    EXPECT_FALSE(history.PendingPlace(place));
    history.Record(MouseButton::Right, true, Point{5, 6});
    now += 10;
    history.Record(MouseButton::Left, true, Point{7, 8});
    ASSERT_TRUE(history.PendingPlace(place));
    EXPECT_EQ(place, (Point{5, 6}));
    history.Next(MouseButton::Right, false);
    ASSERT_TRUE(history.PendingPlace(place));
    EXPECT_EQ(place, (Point{7, 8}));
    history.Next(MouseButton::Left, false);
    EXPECT_FALSE(history.PendingPlace(place));
}

}  // namespace
