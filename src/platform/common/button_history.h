// The presses and releases of the mouse buttons on the layer's own windows, handed to a
// caller that polls, one at a time and in order, with the place where each happened.
//
// A caller that looks every 10 ms misses a tap that is over between two looks, and a release
// followed at once by the next press: the button would seem held throughout and the click
// lost. So the backend records every edge its windows see (Record), and the caller's poll
// (Next) is answered from the oldest edge it has not been told of, else from the state now.
// An edge older than EdgeLifetimeMs is forgotten: a press long past must not turn into a
// click. UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/types.h"
#include "platform/window_layer.h"

namespace platform {

class ButtonHistory {
  public:
    static constexpr std::int64_t EdgeLifetimeMs = 250;

    // clockMs: a monotonic clock in milliseconds; a steady clock when none is given.
    explicit ButtonHistory(std::function<std::int64_t()> clockMs = {});

    // The button's state for the caller: the oldest edge not yet told, else heldNow (the
    // physical state). A change told from heldNow is owed its recorded edge, which is then
    // dropped when it comes.
    bool Next(MouseButton button, bool heldNow);
    // Where the oldest edge not yet told (of either button) happened; false when none is.
    bool PendingPlace(Point& place);
    // A press (down) or release the backend saw on one of its windows, at a screen position.
    // Presses elsewhere must not be recorded: one that closes a dialog is no click.
    void Record(MouseButton button, bool down, Point place);

  private:
    struct Edge {
        bool down = false;
        Point place;
        std::int64_t at = 0;
    };
    struct Button {
        std::deque<Edge> edges;
        std::deque<Edge> owed;  // changes told from the state now, before their edges came
        bool told = false;      // what the caller was told last
    };

    Button& Of(MouseButton button) { return button == MouseButton::Left ? left_ : right_; }
    void Forget(Button& b, std::int64_t now) const;

    std::function<std::int64_t()> clockMs_;
    Button left_;
    Button right_;
};

}  // namespace platform
