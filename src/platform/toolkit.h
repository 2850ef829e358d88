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

}  // namespace platform
