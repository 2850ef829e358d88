// A real GStreamer engine per test, a surface that records what reaches it, and waiting
// helpers that poll the engine the way the main loop does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media_files.h"
#include "platform/media_engine.h"
#include "platform/media_engine_factory.h"

namespace enginetest {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Counts the frames it is given and checks that each is whole and of the expected size.
class RecordingOutput : public platform::VideoOutput {
  public:
    void Expect(int width, int height) {
        std::lock_guard lock(mutex_);
        width_ = width, height_ = height;
    }
    void PresentFrame(std::shared_ptr<const platform::VideoFrame> frame) override;
    void ClearFrame() override;
    void SetPlacement(int x, int y, int width, int height) override;

    int Frames() const;
    int BadFrames() const;  // wrong size, stride or pixel count
    int Clears() const;
    // Frame number shown by the latest picture; -1 before the first.
    int LastNumber() const;
    int FirstNumber() const;
    std::vector<int> Numbers() const;  // of every picture since Forget, in order
    // The subtitle each of those pictures carried, in the same order.
    std::vector<std::string> Subtitles() const;
    std::array<int, 4> Placement() const;
    void Forget();  // starts counting afresh

  private:
    mutable std::mutex mutex_;
    int width_ = 0, height_ = 0;
    int frames_ = 0, badFrames_ = 0, clears_ = 0;
    int firstNumber_ = -1, lastNumber_ = -1;
    std::vector<int> numbers_;
    std::vector<std::string> subtitles_;
    std::array<int, 4> placement_{-1, -1, -1, -1};
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Loads the fixture medium at volume 0 (the real sink plays it) and expects success.
    void LoadQuiet(Medium medium);
    // Stopped, at frame 0: where a load, Stop and the end leave a medium.
    bool StoppedAtStart() const;
    // Polls the engine every 5 ms until done() or the time is up; true when done() held.
    bool PollUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(3000));
    // Waits until more than `seen` pictures have arrived.
    bool WaitForPictureAfter(int seen, milliseconds limit = milliseconds(3000));

    RecordingOutput output;  // outlives the engine, which may still be playing into it
    std::unique_ptr<platform::MediaEngine> engine = platform::MakeMediaEngine();
};

}  // namespace enginetest
