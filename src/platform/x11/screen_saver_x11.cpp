// The X server's screen saver suspended through the screen-saver extension (1.1 or later).
// The server counts suspensions per client and drops ours when the connection closes.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <memory>

#include "platform/session_factory.h"
#include "platform/x11/x11_input.h"

namespace platform {

namespace {

bool CanSuspend(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XScreenSaverQueryExtension(display, &event, &error) &&
           XScreenSaverQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 1));
}

class XSuspension : public ScreenSaverInhibitor {
  public:
    bool Inhibit(const std::string&, const std::string&) override {
        if (held_) return true;
        Display* display = x11::XDisplay();
        if (!display || !CanSuspend(display)) return false;
        XScreenSaverSuspend(display, True);
        XFlush(display);
        held_ = true;
        return true;
    }

    void Release() override {
        if (!held_) return;
        held_ = false;
        if (Display* display = x11::XDisplay()) {
            XScreenSaverSuspend(display, False);
            XFlush(display);
        }
    }

    void Finish() override {
        const bool was = held_;
        Release();
        if (Display* display = x11::XDisplay(); was && display) XSync(display, False);
    }

  private:
    bool held_ = false;
};

}  // namespace

std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor() {
    return std::make_unique<XSuspension>();
}

}  // namespace platform
