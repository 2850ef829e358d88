// The toolkit's application object: created once, first thing in main(), before any other
// platform service; destroyed never on the normal way out (the process ends instead).
#pragma once

namespace platform {

class Toolkit {
  public:
    // Hands the toolkit the program's name (argv[0]) and nothing else of the command line;
    // argc and argv are left as they are. argv[0] must outlive the toolkit. The windows go
    // to an X display (in a Wayland session through Xwayland); where none answers, says so
    // on standard error and ends the process with exit code 0.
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
