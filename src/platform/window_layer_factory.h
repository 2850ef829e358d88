// Makes the window layer. Each backend that provides one defines MakeWindowLayer; the build
// links exactly one.
#pragma once

#include <memory>

#include "platform/picture_store.h"
#include "platform/window_layer.h"

namespace platform {

// The layer shows pictures and brushes of the store, which must outlive it. Needs the
// toolkit (platform::Toolkit) to exist. Never nullptr; the caller owns it.
std::unique_ptr<WindowLayer> MakeWindowLayer(PictureStore& pictures);

}  // namespace platform
