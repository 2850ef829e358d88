// Internal to the Qt window layer: where its widgets report what happened to them.
#pragma once

#include "platform/window_layer.h"

namespace platform::qt {

// What a widget reports to the layer; the layer queues these as events.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void Queue(const Event& event) = 0;
};

}  // namespace platform::qt
