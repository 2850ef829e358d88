#include "platform/gst/decoder_threads_gst.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace platform {

namespace {

constexpr unsigned MaxDecoderThreads = 4;

// Decoders start one thread per core and keep a picture in flight for each: far more memory
// than one player showing one picture needs, and each thread adds work of its own (one thread
// decodes 1920 x 1080 at 60 fps here with a fifth less CPU than four). So a decoder gets one
// thread per PixelsPerThread pixels a second of its picture, at most MaxDecoderThreads and
// the cores there are. The decoder opens its codec when the stream's caps reach it; the
// count is set just before.
constexpr double PixelsPerThread = 1920.0 * 1080.0 * 60.0;

int ThreadsFor(const GstCaps* caps) {
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    int width = 0, height = 0, num = 0, den = 1;
    if (!s || !gst_structure_get_int(s, "width", &width) ||
        !gst_structure_get_int(s, "height", &height))
        return 0;
    if (!gst_structure_get_fraction(s, "framerate", &num, &den) || num <= 0 || den <= 0)
        num = 30, den = 1;  // a variable rate: count it as a usual one
    const double rate = static_cast<double>(width) * height * num / den;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto wanted = static_cast<unsigned>(std::ceil(rate / PixelsPerThread));
    return static_cast<int>(std::clamp(wanted, 1u, std::min(cores, MaxDecoderThreads)));
}

GstPadProbeReturn SizeDecoderThreads(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const int threads = caps ? ThreadsFor(caps) : 0;
    if (threads > 0) {
        if (GstElement* decoder = gst_pad_get_parent_element(pad)) {
            g_object_set(decoder, "max-threads", threads, nullptr);
            gst_object_unref(decoder);
        }
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

void LimitDecoderThreads(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || !g_str_has_prefix(GST_OBJECT_NAME(factory), "avdec_")) return;
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads")) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    g_object_set(element, "max-threads", static_cast<gint>(std::min(cores, MaxDecoderThreads)),
                 nullptr);
    if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &SizeDecoderThreads, nullptr,
                          nullptr);
        gst_object_unref(pad);
    }
}

}  // namespace platform
