// Internal to the X11 backend: the pointer as the toolkit's own events tell it (enter, motion,
// presses, leave), so that the main loop's poll needs no round trip to the X server on every
// pass. While the pointer is in one of our windows, its position is that of the latest event.
// Once it has gone out and one reading from the server (Fix) found no button held, it is away:
// its position stays where it was read, and no button is held on our windows. The watch can't
// tell before the first reading, right after the pointer came in or went out (a button may have
// been held on the way), and while a button is held: the window manager or another program may
// hold the pointer then and its events stop coming. Then the caller asks the server and passes
// the answer to Fix.
#pragma once

#include <QObject>

#include <optional>

namespace platform::x11 {

class PointerWatch final : public QObject {
  public:
    struct Reading {
        int x = 0, y = 0;                                  // screen coordinates
        bool left = false, middle = false, right = false;  // logical buttons held
    };

    // The one watch, listening from its first use on (the application must exist).
    static PointerWatch& Instance();

    // What the events tell; nullopt when they can't tell.
    std::optional<Reading> Read() const;
    // A reading from the server, taken because Read could not tell.
    void Fix(const Reading& reading);

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    PointerWatch();

    Reading latest_;
    bool needsFix_ = true;  // crossed since the last reading from the server
};

}  // namespace platform::x11
