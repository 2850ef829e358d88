#include "platform/common/run_clock.h"

#include <algorithm>

namespace platform {

int RunClock::RateFor(int pictureRate, bool hasPictures, bool hasDuration) {
    if (pictureRate > 0) return pictureRate;
    return !hasPictures || hasDuration ? NominalRate : 0;
}

void RunClock::Load(int rate, int length, int pictureWidth, int pictureHeight) {
    *this = RunClock{};
    loaded_ = true;
    rate_ = std::max(rate, 0);
    length_ = std::max(length, 0);
    if (pictureWidth > 0 && pictureHeight > 0) width_ = pictureWidth, height_ = pictureHeight;
}

void RunClock::Unload() { *this = RunClock{}; }

int RunClock::PictureWidth() const {
    if (!loaded_) return 0;
    return width_ > 0 ? width_ : -1;
}

int RunClock::PictureHeight() const {
    if (!loaded_) return 0;
    return height_ > 0 ? height_ : -1;
}

bool RunClock::Play() {
    if (!loaded_) return false;
    state_ = MediaState::Playing;
    ended_ = false;
    return true;
}

bool RunClock::Pause() {
    if (state_ != MediaState::Playing) return false;
    state_ = MediaState::Paused;
    return true;
}

bool RunClock::Resume() {
    if (state_ != MediaState::Paused) return false;
    state_ = MediaState::Playing;
    return true;
}

bool RunClock::Stop() {
    if (!loaded_) return false;
    state_ = MediaState::Stopped;
    return true;
}

std::optional<int> RunClock::SeekTarget(int frame) const {
    if (!loaded_ || rate_ <= 0) return std::nullopt;
    frame = std::max(frame, 0);
    return length_ > 0 ? std::min(frame, length_) : frame;
}

bool RunClock::End() {
    if (state_ != MediaState::Playing) return false;
    state_ = MediaState::Stopped;
    ended_ = true;
    return true;
}

bool RunClock::TakeEnd() {
    const bool ended = ended_;
    ended_ = false;
    return ended;
}

int RunClock::PositionOf(int measured) const {
    if (state_ == MediaState::Stopped) return 0;
    measured = std::max(measured, 0);
    return length_ > 0 ? std::min(measured, length_) : measured;
}

}  // namespace platform
