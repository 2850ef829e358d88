// The window layer's queue of translated events, in the order they happened. UI thread only.
#pragma once

#include <deque>

#include "platform/window_layer.h"

namespace platform {

class EventQueue {
  public:
    // Appends the event. A pointer move or a control report right after one of the same
    // kind, window and control replaces it: they carry nothing that the latest does not.
    void Push(const Event& event);
    // Removes and returns the oldest event; one of kind None when the queue is empty.
    Event Pop();
    bool Empty() const { return events_.empty(); }

  private:
    std::deque<Event> events_;
};

}  // namespace platform
