// Keeping the display on while a film plays: the UI thread's execution state asks for the
// display continuously until it is given back. Windows has no second way, so the display
// server's own screen saver is one that is never available.
#include "platform/session_factory.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

class ExecutionStateInhibitor final : public ScreenSaverInhibitor {
  public:
    ~ExecutionStateInhibitor() override { Release(); }

    bool Inhibit(const std::string&, const std::string&) override {
        if (holding_) return true;
        holding_ = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED) != 0;
        return holding_;
    }
    void Release() override {
        if (!holding_) return;
        SetThreadExecutionState(ES_CONTINUOUS);
        holding_ = false;
    }
    void Finish() override { Release(); }

  private:
    bool holding_ = false;
};

class NoInhibitor final : public ScreenSaverInhibitor {
  public:
    bool Inhibit(const std::string&, const std::string&) override { return false; }
    void Release() override {}
    void Finish() override {}
};

}  // namespace

std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor() {
    return std::make_unique<ExecutionStateInhibitor>();
}

std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor() {
    return std::make_unique<NoInhibitor>();
}

}  // namespace platform
