// The toolkit's application object: created once, first thing in main(), before any other
// platform service; destroyed never on the normal way out (the process ends instead).
#pragma once

namespace platform {

class Toolkit {
  public:
    // argv must outlive the toolkit.
    Toolkit(int& argc, char** argv);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
};

// Calls atSafePoint on the toolkit's thread the next time its event loop finds fd readable:
// a point between the program's operations where no lock of the toolkit or the display
// library is held. The fault trap reports there what it caught on another thread. False
// when there is no toolkit application (no safe points then).
bool WatchSafePoint(int fd, void (*atSafePoint)());

}  // namespace platform
