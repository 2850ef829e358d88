// The hand-over of video frames from the media engine's threads to the UI thread that paints
// them: the engine posts the newest frame (or none, to clear the picture) from any thread;
// the UI thread takes what arrived since it last looked and keeps it as the frame shown. A
// frame posted before the previous one was taken replaces it, so only frames shown or about
// to be shown are held.
#pragma once

#include <memory>
#include <mutex>

#include "platform/media_engine.h"

namespace platform {

class FrameMailbox {
  public:
    // Any thread. nullptr clears the picture.
    void Post(std::shared_ptr<const VideoFrame> frame);
    // UI thread. Makes the frame posted last the one shown; false (and the shown frame kept)
    // when nothing was posted since the previous call.
    bool TakeNew();
    // UI thread. The frame shown, nullptr when none is (never posted, or cleared).
    const std::shared_ptr<const VideoFrame>& Shown() const { return shown_; }

  private:
    std::mutex mutex_;
    std::shared_ptr<const VideoFrame> pending_;  // guarded by mutex_
    bool arrived_ = false;                       // guarded by mutex_
    std::shared_ptr<const VideoFrame> shown_;    // the UI thread's own
};

}  // namespace platform
