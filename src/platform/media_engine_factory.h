// The media engine of this platform (on Linux: GStreamer playbin).
#pragma once

#include <memory>

#include "platform/media_engine.h"

namespace platform {

// A new engine holding no medium. Call Initialise() once before anything else; it fails when
// GStreamer or one of the elements the engine needs is missing. The engine may be destroyed
// with a medium loaded (that frees it).
std::unique_ptr<MediaEngine> MakeMediaEngine();

}  // namespace platform
