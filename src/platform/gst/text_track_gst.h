// Internal to the GStreamer backend: the medium's own text track, taken from playbin as text
// rather than drawn into the pictures, so that it is shown as a side file's cues are.
#pragma once

#include <gst/gst.h>

#include "platform/subtitles.h"

namespace platform {

// Called on a streaming thread with each cue of the track, in the medium's time.
using CueHandler = void (*)(Cue cue, void* context);

// A sink for playbin's "text-sink" that hands each text buffer on as a cue, markup stripped.
// It takes no part in preroll and waits for no clock: the pictures say when a cue shows.
// Returns a floating reference, or nullptr when the element is missing.
GstElement* MakeTextSink(CueHandler handler, void* context);

}  // namespace platform
