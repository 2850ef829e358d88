// The appsink's pictures: each one's stream time noted, each lent to the surface unmapped
// only when its last holder lets go.
#include "platform/gst/media_engine_gst.h"

#include <gst/video/video.h>

#include <memory>

namespace platform {

namespace {

// A picture lent to the surface: the sample's buffer stays mapped and referenced, and so out
// of its pool, until the last holder lets go. No copy and no allocation per picture.
class MappedFrame final : public VideoFrame {
  public:
    static std::shared_ptr<const VideoFrame> Map(GstSample* sample, const std::string& subtitle) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return {};
        auto frame = std::make_shared<MappedFrame>();
        // Mapping takes a reference on the buffer; unmapping gives it back.
        if (!gst_video_frame_map(&frame->mapped_, &info, buffer, GST_MAP_READ)) return {};
        frame->isMapped_ = true;
        frame->subtitle = subtitle;
        frame->width = GST_VIDEO_FRAME_WIDTH(&frame->mapped_);
        frame->height = GST_VIDEO_FRAME_HEIGHT(&frame->mapped_);
        frame->stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame->mapped_, 0);
        frame->pixels =
            static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame->mapped_, 0));
        return frame;
    }
    ~MappedFrame() override {
        if (isMapped_) gst_video_frame_unmap(&mapped_);
    }

  private:
    GstVideoFrame mapped_{};
    bool isMapped_ = false;
};

}  // namespace

GstFlowReturn GstMediaEngine::OnPreroll(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
        static_cast<GstMediaEngine*>(self)->TakeSample(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn GstMediaEngine::OnSample(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        static_cast<GstMediaEngine*>(self)->TakeSample(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

// Streaming thread: note the picture's stream time and lend the picture to the surface.
void GstMediaEngine::TakeSample(GstSample* sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!buffer || !segment) return;
    std::int64_t ns = -1;
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
        guint64 streamTime =
            gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (streamTime != GST_CLOCK_TIME_NONE) ns = static_cast<std::int64_t>(streamTime);
    }
    VideoOutput* target;
    std::shared_ptr<const CueTimeline> cues;
    {
        std::lock_guard lock(mutex_);
        if (firstAfterFlush_) {
            // A program-stream seek that came in late is sought again; keep its picture hidden.
            firstAfterFlush_ = false;
            landedLate_ = exactStart_ >= 0 && ns > exactStart_ + tolerance_;
            if (landedLate_) return;
        }
        if (ns >= 0) lastStreamTime_ = ns;
        target = target_;
        cues = cues_;
    }
    if (!target) return;
    const std::string text = cues && ns >= 0 ? cues->TextAt(ns / GST_MSECOND) : std::string();
    if (auto frame = MappedFrame::Map(sample, text)) target->PresentFrame(std::move(frame));
}

}  // namespace platform
