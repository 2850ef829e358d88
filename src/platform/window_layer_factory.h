// The window layer of this platform (Qt Widgets, with Xlib/XTest where X11 is present).
#pragma once

#include <memory>

#include "platform/picture_store.h"
#include "platform/window_layer.h"

namespace platform {

// The layer shows pictures and brushes of the store, which must outlive it. Needs the
// toolkit (platform::Toolkit) to exist.
std::unique_ptr<WindowLayer> MakeWindowLayer(PictureStore& pictures);

}  // namespace platform
