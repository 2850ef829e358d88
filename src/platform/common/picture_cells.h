// Pixel work on 32-bit cells, for the picture stores of every backend. A cell is 0xXXRRGGBB
// in a std::uint32_t (blue in the low byte, as in a BGRX array); the top byte is unused and
// each backend keeps it at the value its own image format wants (its fill).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

// A picture's cells, top row first, borrowed from the image that owns them.
struct CellView {
    std::uint32_t* cells = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // cells from one row to the next, at least width
    std::uint32_t fill = 0;     // the top byte every cell written gets (0 or 0xFF000000)

    explicit operator bool() const { return cells && width > 0 && height > 0; }
    std::uint32_t* Row(int y) const { return cells + y * stride; }
};

inline constexpr std::uint32_t CellColourBits = 0x00FFFFFFu;

// Colour (red + 256 * green + 65536 * blue) to a cell's colour bits and back.
std::uint32_t CellOf(Colour colour);
Colour ColourOf(std::uint32_t cell);

// 0 outside the picture.
Colour CellColourAt(const CellView& view, int x, int y);
// Pixels x .. x+w-1, y .. y+h-1, clipped to the picture.
void FillCells(const CellView& view, int x, int y, int width, int height, Colour colour);
// One-pixel line from (x, y) towards (x+dx, y+dy), the end point left out, clipped.
void LineOfCells(const CellView& view, int x, int y, int dx, int dy, Colour colour);
// Copies the part both pictures cover, from's top-left onto to's.
void CopyOverlap(const CellView& from, const CellView& to);
// Cells with alpha in the top byte (0xAARRGGBB) made opaque, as if drawn onto black.
void ComposeOntoBlack(const CellView& view);
// Bottom-up rows of colour bits, width * height cells.
std::vector<std::uint32_t> ReadBottomUp(const CellView& view);
// The reverse of ReadBottomUp; false (and nothing written) unless the count matches.
bool WriteBottomUp(const CellView& view, const std::vector<std::uint32_t>& cells);

}  // namespace platform
