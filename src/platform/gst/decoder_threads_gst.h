// Threads for playbin's decoders: as many as their picture's size and rate need, at most
// four and the cores there are, instead of one per core each.
#pragma once

#include <gst/gst.h>

namespace platform {

// playbin's "element-setup" handler: gives a libav decoder its thread count now, and again
// from its stream's caps just before it opens its codec. Leaves other elements alone.
void LimitDecoderThreads(GstElement* pipeline, GstElement* element, gpointer unused);

}  // namespace platform
