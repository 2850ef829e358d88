// PNG decoding for the picture stores of every backend, through libpng's simplified API.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/common/picture_cells.h"

namespace platform {

// Asked for the cells of a new picture of the PNG's size; an empty view refuses the size.
using CellAllocator = std::function<CellView(int width, int height)>;

// Decodes a PNG (8-bit truecolour, with or without alpha; anything libpng reads) from memory
// into cells that allocate gives, composed onto black: the pictures are opaque. False on bad
// data, on a size allocate refuses, or on a picture wider or taller than the int range; the
// cells may then hold part of a picture.
bool DecodePngOntoBlack(std::span<const std::uint8_t> png, const CellAllocator& allocate);

}  // namespace platform
