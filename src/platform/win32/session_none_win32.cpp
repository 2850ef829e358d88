// The desktop session's services on Windows, as stand-ins: no remote control (the player
// takes no requests and publishes to no one) and no screen saver inhibitor (Inhibit says
// this way is not available).
#include "platform/session_factory.h"

namespace platform {

namespace {

class NoRemote final : public MediaRemote {
  public:
    std::optional<RemoteRequest> TakeRequest() override { return std::nullopt; }
    void Publish(const RemoteState&) override {}
    void AnnounceSeek(std::int64_t) override {}
};

class NoInhibitor final : public ScreenSaverInhibitor {
  public:
    bool Inhibit(const std::string&, const std::string&) override { return false; }
    void Release() override {}
    void Finish() override {}
};

}  // namespace

std::unique_ptr<MediaRemote> MakeMediaRemote(const RemoteIdentity&) {
    return std::make_unique<NoRemote>();
}

std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor() {
    return std::make_unique<NoInhibitor>();
}

std::unique_ptr<ScreenSaverInhibitor> MakeXScreenSaverInhibitor() {
    return std::make_unique<NoInhibitor>();
}

}  // namespace platform
