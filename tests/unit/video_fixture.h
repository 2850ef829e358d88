// A TestApp with both windows and the VideoWindow's two controls made as at start-up, the
// frame font in the table and a medium's title, for the video window's tests.
#pragma once

#include <gtest/gtest.h>

#include "core/enumerations.h"
#include "core/window_constants.h"
#include "fakes.h"
#include "player/eventloop.h"

namespace videotest {

using fakes::PictureNo;
using minnow::ControlId;
using minnow::SkinImage;
using minnow::WindowId;

inline constexpr auto Video = WindowId::VideoWindow;
inline constexpr auto Transport = WindowId::TransportWindow;
inline constexpr auto VideoArea = ControlId::VideoArea;
inline constexpr auto CloseButton = ControlId::VideoCloseButton;
inline constexpr platform::PictureNumber FramePicture = SkinImage::FramePicture;

class VideoFixture : public testing::Test {
  protected:
    fakes::TestApp t;
    minnow::App& app = t.app;

    VideoFixture() {
        // The test machine has no Arial Black; any face serves the geometry.
        t.pictures.CreateFont(minnow::DisplayFont::FrameTitleFont, "DejaVu Sans", 9, false);
        t.pictures.Create(FramePicture, 1, 1);
        t.windows.OpenWindow(Transport, 486, 908, minnow::TransportWidth, minnow::TransportHeight,
                             "Minnow Player", platform::WindowStyle::Transport);
        t.windows.OpenWindow(Video, 200, 200, 300, 300, "", platform::WindowStyle::Tool);
        t.windows.CreateImageControl(Video, VideoArea, 4, 15, 292, 281, platform::NoPicture);
        t.windows.CreateImageControl(Video, CloseButton, 287, 4, 9, 9, platform::NoPicture);
        app.brushes.videoBack = t.pictures.MakePatternBrush(FramePicture);
        t.windows.SetBackground(Video, app.brushes.videoBack);
        app.media.mediaFileName = "movie.avi";
        app.media.lengthText = "[0:01:40]";
    }

    // Hands the VideoWindow an event as the main loop does.
    void Send(minnow::EventCode code) { Send(fakes::EventOf(code, Video)); }
    void Send(const platform::Event& event) { minnow::WindowEventsStep(app, event); }
    // Sizes the VideoWindow's client area as the platform would, then its size event.
    void Resize(int w, int h) {
        VideoWin().width = w, VideoWin().height = h;
        Send(minnow::EventCode::SizeEvent);
    }

    fakes::FakeWindow& VideoWin() { return *t.windows.Win(Video); }
    fakes::FakeControl& Area() { return *t.windows.Ctl(VideoArea); }
    fakes::FakeControl& Close() { return *t.windows.Ctl(CloseButton); }
};

}  // namespace videotest
