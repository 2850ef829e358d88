// A 3 x 3 convolution over a picture into a new picture.
#pragma once

#include "platform/picture_store.h"

namespace minnow {

// Weights w1..w9 (in the order of ApplyConvolution's arguments) and the divisor.
struct ConvolutionKernel {
    int w[9];
    int divisor;
    constexpr bool operator==(const ConvolutionKernel&) const = default;
};

// The VideoWindow frame's softening: two thirds of the centre, a 24th of each neighbour.
// ApplyConvolution filters this kernel on a fast path made for exactly these numbers; the
// build fails when they change without it.
inline constexpr ConvolutionKernel SofteningKernel{{1, 1, 1, 1, 16, 1, 1, 1, 1}, 24};

// Filters the picture as a bottom-up array of cells, in place, bottom row first: each colour
// byte becomes the weighted sum of its 3 x 3 neighbourhood as the array stands at that moment
// (left and lower neighbours already filtered), divided with truncation and clamped to
// 0..255. w1 weighs the cell below right and w9 the cell above left (a true convolution);
// missing neighbours at an edge are replaced by the cell on the centre's row or column.
//
// Returns the number of a new picture of the source's size, owned by the caller; the source
// is unchanged. Returns platform::NoPicture when the source does not exist, the divisor is 0
// or the new picture cannot be created.
platform::PictureNumber ApplyConvolution(platform::PictureStore& pictures,
                                         platform::PictureNumber source, int w1, int w2, int w3,
                                         int w4, int w5, int w6, int w7, int w8, int w9,
                                         int divisor);
platform::PictureNumber ApplyConvolution(platform::PictureStore& pictures,
                                         platform::PictureNumber source,
                                         const ConvolutionKernel& kernel);

}  // namespace minnow
