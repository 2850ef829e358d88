#include "platform/gst/text_track_gst.h"

#include <gst/app/gstappsink.h>

#include <string_view>

namespace platform {
namespace {

// A cue without a duration stays this long, as players show such lines.
constexpr GstClockTime UntimedCue = 3 * GST_SECOND;

struct Target {
    CueHandler handler;
    void* context;
};

GstFlowReturn OnText(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    GstMapInfo map;
    if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        const GstClockTime length =
            GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : UntimedCue;
        const guint64 start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
        const guint64 end = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts + length);
        std::string text =
            PlainSubtitleText(std::string_view(reinterpret_cast<const char*>(map.data), map.size));
        gst_buffer_unmap(buffer, &map);
        if (start != GST_CLOCK_TIME_NONE && end != GST_CLOCK_TIME_NONE && !text.empty()) {
            const auto* target = static_cast<const Target*>(data);
            target->handler(Cue{static_cast<std::int64_t>(start / GST_MSECOND),
                                static_cast<std::int64_t>(end / GST_MSECOND), std::move(text)},
                            target->context);
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

GstElement* MakeTextSink(CueHandler handler, void* context) {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) return nullptr;
    GstCaps* caps = gst_caps_from_string("text/x-raw, format=(string){ utf8, pango-markup }");
    g_object_set(sink, "caps", caps, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE,
                 nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &OnText;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new Target{handler, context},
                               [](gpointer data) { delete static_cast<Target*>(data); });
    return sink;
}

}  // namespace platform
