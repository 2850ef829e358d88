#include "engine_fixture.h"

#include <thread>

namespace enginetest {

void RecordingOutput::PresentFrame(std::shared_ptr<const platform::VideoFrame> frame) {
    std::lock_guard lock(mutex_);
    ++frames_;
    bool whole = frame && frame->width == width_ && frame->height == height_ &&
                 frame->stride == frame->width * 4 && frame->pixels != nullptr;
    if (!whole) {
        ++badFrames_;
        return;
    }
    lastNumber_ = PictureNumber(*frame);
    if (firstNumber_ < 0) firstNumber_ = lastNumber_;
    numbers_.push_back(lastNumber_);
    subtitles_.push_back(frame->subtitle);
}

void RecordingOutput::ClearFrame() {
    std::lock_guard lock(mutex_);
    ++clears_;
}

void RecordingOutput::SetPlacement(int x, int y, int width, int height) {
    std::lock_guard lock(mutex_);
    placement_ = {x, y, width, height};
}

int RecordingOutput::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

int RecordingOutput::BadFrames() const {
    std::lock_guard lock(mutex_);
    return badFrames_;
}

int RecordingOutput::Clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
}

int RecordingOutput::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

int RecordingOutput::FirstNumber() const {
    std::lock_guard lock(mutex_);
    return firstNumber_;
}

std::vector<int> RecordingOutput::Numbers() const {
    std::lock_guard lock(mutex_);
    return numbers_;
}

std::vector<std::string> RecordingOutput::Subtitles() const {
    std::lock_guard lock(mutex_);
    return subtitles_;
}

std::array<int, 4> RecordingOutput::Placement() const {
    std::lock_guard lock(mutex_);
    return placement_;
}

void RecordingOutput::Forget() {
    std::lock_guard lock(mutex_);
    frames_ = badFrames_ = 0;
    firstNumber_ = lastNumber_ = -1;
    numbers_.clear();
    subtitles_.clear();
}

void EngineTest::SetUp() {
    ASSERT_TRUE(engine->Initialise());
    output.Expect(FixtureWidth, FixtureHeight);
}

void EngineTest::LoadQuiet(Medium medium) {
    std::string path = PathOf(medium);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(engine->Load(path)) << path;
    engine->SetAudio(0);
}

bool EngineTest::StoppedAtStart() const {
    return engine->State() == platform::MediaState::Stopped && engine->Position() == 0;
}

bool EngineTest::PollUntil(const std::function<bool()>& done, milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        engine->State();
        if (done()) return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
}

bool EngineTest::WaitForPictureAfter(int seen, milliseconds limit) {
    return PollUntil([&] { return output.Frames() > seen; }, limit);
}

}  // namespace enginetest
