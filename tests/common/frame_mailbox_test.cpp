// The hand-over of frames from the engine's threads to the UI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/common/frame_mailbox.h"

namespace {

using platform::FrameMailbox;
using platform::VideoFrame;

std::shared_ptr<const VideoFrame> Frame(int width) {
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width;
    return frame;
}

TEST(FrameMailbox, TheLatestPostedFrameIsShownAndTheOnesBeforeItLetGo) {
    FrameMailbox box;
    EXPECT_FALSE(box.TakeNew());
    EXPECT_EQ(box.Shown(), nullptr);

    auto first = Frame(1);
    std::weak_ptr<const VideoFrame> firstAlive = first;
    box.Post(std::move(first));
    box.Post(Frame(2));  // before the first was taken
    EXPECT_TRUE(firstAlive.expired());
    ASSERT_TRUE(box.TakeNew());
    EXPECT_EQ(box.Shown()->width, 2);
    EXPECT_FALSE(box.TakeNew());  // nothing new: the frame shown stays
    EXPECT_EQ(box.Shown()->width, 2);

    box.Post(nullptr);
    ASSERT_TRUE(box.TakeNew());
    EXPECT_EQ(box.Shown(), nullptr);
}

TEST(FrameMailbox, FramesPostedFromAnotherThreadArriveWithTheLastOneShown) {
    FrameMailbox box;
    constexpr int Frames = 2000;
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 1; i <= Frames; ++i) box.Post(Frame(i));
        done = true;
    });
    int lastSeen = 0;
    while (!done) {
        if (box.TakeNew()) {
            ASSERT_NE(box.Shown(), nullptr);
            EXPECT_GT(box.Shown()->width, lastSeen);  // never an older frame after a newer
            lastSeen = box.Shown()->width;
        }
    }
    engine.join();
    box.TakeNew();
    EXPECT_EQ(box.Shown()->width, Frames);
}

}  // namespace
