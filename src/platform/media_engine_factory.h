// Makes the media engine. Each backend that provides one defines MakeMediaEngine; the build
// links exactly one.
#pragma once

#include <memory>

#include "platform/media_engine.h"

namespace platform {

// A new engine holding no medium; never nullptr. Call Initialise() once before anything else;
// it fails when the media framework or one of the parts the engine needs is missing. The engine may
// be destroyed with a medium loaded (that frees it).
std::unique_ptr<MediaEngine> MakeMediaEngine();

// The start-up box's text when Initialise fails: it names what this platform's engine needs.
const char* MediaEngineUnavailableText();

}  // namespace platform
