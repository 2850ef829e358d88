#include "platform/common/button_history.h"

#include <chrono>
#include <utility>

namespace platform {

namespace {

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ButtonHistory::ButtonHistory(std::function<std::int64_t()> clockMs)
    : clockMs_(clockMs ? std::move(clockMs) : SteadyMs) {}

bool ButtonHistory::Next(MouseButton button, bool heldNow) {
    Button& b = Of(button);
    const std::int64_t now = clockMs_();
    Forget(b, now);
    if (!b.edges.empty()) {
        b.told = b.edges.front().down;
        b.edges.pop_front();
    } else if (heldNow != b.told) {
        b.told = heldNow;
        b.owed.push_back(Edge{heldNow, Point{}, now});
    }
    return b.told;
}

bool ButtonHistory::PendingPlace(Point& place) {
    const std::int64_t now = clockMs_();
    const Edge* oldest = nullptr;
    for (Button* b : {&left_, &right_}) {
        Forget(*b, now);
        if (!b->edges.empty() && (!oldest || b->edges.front().at < oldest->at))
            oldest = &b->edges.front();
    }
    if (!oldest) return false;
    place = oldest->place;
    return true;
}

void ButtonHistory::Record(MouseButton button, bool down, Point place) {
    Button& b = Of(button);
    const std::int64_t now = clockMs_();
    Forget(b, now);
    // The caller has seen this one already. Edges come in order: one of the other kind first
    // means the owed ones never had an edge of ours (a press elsewhere).
    if (!b.owed.empty()) {
        if (b.owed.front().down == down) {
            b.owed.pop_front();
            return;
        }
        b.owed.clear();
    }
    // The same edge again adds nothing: a double click's second press can come twice, and a
    // toolkit may show an event passed on to a parent once more.
    const bool last = b.edges.empty() ? b.told : b.edges.back().down;
    if (down != last) b.edges.push_back(Edge{down, place, now});
}

void ButtonHistory::Forget(Button& b, std::int64_t now) const {
    for (auto* list : {&b.edges, &b.owed}) {
        while (!list->empty() && now - list->front().at > EdgeLifetimeMs) list->pop_front();
    }
    // An edge that repeats what the caller was told adds nothing.
    while (!b.edges.empty() && b.edges.front().down == b.told) b.edges.pop_front();
}

}  // namespace platform
