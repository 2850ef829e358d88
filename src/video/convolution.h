// A 3 x 3 convolution over a picture into a new picture.
#pragma once

#include "platform/picture_store.h"

namespace minnow {

// Returns the number of a new picture of the source's size; the source is unchanged. The
// divisor must not be 0. Returns platform::NoPicture when the source does not exist.
platform::PictureNumber ApplyConvolution(platform::PictureStore& pictures,
                                         platform::PictureNumber source, int w1, int w2, int w3,
                                         int w4, int w5, int w6, int w7, int w8, int w9,
                                         int divisor);

}  // namespace minnow
