// Internal to the Windows window layer: the video surface of an image control.
#pragma once

#include <memory>

#include "platform/common/frame_mailbox.h"
#include "platform/media_engine.h"
#include "platform/win32/video_host.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

// A surface for the media engine inside an image control: the latest frame, scaled into the
// placement, black around it. DirectShow's renderer window goes inside the control instead.
class VideoSurface final : public VideoOutput, public VideoHost {
  public:
    explicit VideoSurface(HWND hwnd) : hwnd_(hwnd) {}
    HWND VideoOwner() const override { return hwnd_; }

    void PresentFrame(std::shared_ptr<const VideoFrame> frame) override {
        frames_.Post(std::move(frame));
    }
    void ClearFrame() override { frames_.Post(nullptr); }
    void SetPlacement(int x, int y, int width, int height) override;
    // Takes a frame that arrived since the last call; false when none did.
    bool TakeNewFrame() { return frames_.TakeNew(); }
    bool HasFrame() const { return frames_.Shown() != nullptr; }

    // Paints the frame shown into the placement, black around it. Only with HasFrame.
    void Paint(HDC dc, const RECT& client);

  private:
    HWND hwnd_;
    FrameMailbox frames_;
    RECT placement_{};
    bool placementSet_ = false;
};

}  // namespace platform::win32
