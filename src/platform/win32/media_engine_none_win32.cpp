// A stand-in media engine until the DirectShow one: it initialises, and every file is
// "no medium" (the player then says the file cannot be played).
#include "platform/media_engine_factory.h"

namespace platform {

namespace {

class NoMediaEngine final : public MediaEngine {
  public:
    bool Initialise() override { return true; }
    bool Load(const std::string&) override { return false; }
    void Free() override {}
    bool IsLoaded() const override { return false; }
    void Play(VideoOutput*) override {}
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    void Seek(int) override {}
    int Status() override { return 0; }
    int Length() override { return 0; }
    int FrameRate() override { return 0; }
    bool TakeEndOfStream() override { return false; }
    void SetAudio(int, int) override {}
    void PlaceVideo(int, int, int, int) override {}
    int PictureWidth() override { return 0; }
    int PictureHeight() override { return 0; }
};

}  // namespace

std::unique_ptr<MediaEngine> MakeMediaEngine() { return std::make_unique<NoMediaEngine>(); }

}  // namespace platform
