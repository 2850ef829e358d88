#include "platform/common/event_queue.h"

namespace platform {

void EventQueue::Push(const Event& event) {
    const bool collapses = event.kind == EventKind::PointerMove || event.kind == EventKind::Control;
    if (collapses && !events_.empty()) {
        Event& last = events_.back();
        if (last.kind == event.kind && last.window == event.window &&
            last.control == event.control) {
            last = event;
            return;
        }
    }
    events_.push_back(event);
}

Event EventQueue::Pop() {
    if (events_.empty()) return {};
    Event event = events_.front();
    events_.pop_front();
    return event;
}

}  // namespace platform
