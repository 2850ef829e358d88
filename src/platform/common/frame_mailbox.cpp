#include "platform/common/frame_mailbox.h"

#include <utility>

namespace platform {

void FrameMailbox::Post(std::shared_ptr<const VideoFrame> frame) {
    std::shared_ptr<const VideoFrame> replaced;  // given back outside the lock
    std::lock_guard lock(mutex_);
    replaced = std::exchange(pending_, std::move(frame));
    arrived_ = true;
}

bool FrameMailbox::TakeNew() {
    std::shared_ptr<const VideoFrame> previous;  // given back outside the lock
    {
        std::lock_guard lock(mutex_);
        if (!arrived_) return false;
        arrived_ = false;
        previous = std::exchange(shown_, std::move(pending_));
    }
    return true;
}

}  // namespace platform
