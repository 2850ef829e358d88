// Keeping the desktop from blanking the screen while a film plays. An inhibitor holds at most
// one request at a time; calls run on the UI thread and never wait, except Finish.
#pragma once

#include <string>

namespace platform {

class ScreenSaverInhibitor {
  public:
    virtual ~ScreenSaverInhibitor() = default;
    // Asks the desktop not to blank the screen, on behalf of application for reason. Returns
    // false when this way is not available here; nothing is held then. Holding already:
    // true, nothing more is asked.
    virtual bool Inhibit(const std::string& application, const std::string& reason) = 0;
    // Gives back what Inhibit took; nothing when nothing is held.
    virtual void Release() = 0;
    // Release before the process ends: returns once the desktop has been told (bounded to
    // about a second when it does not answer).
    virtual void Finish() = 0;
};

}  // namespace platform
