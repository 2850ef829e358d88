#include "platform/common/picture_cells.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::uint32_t CellOf(Colour colour) {
    const std::uint32_t r = colour & 0xFF;
    const std::uint32_t g = (colour >> 8) & 0xFF;
    const std::uint32_t b = (colour >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

Colour ColourOf(std::uint32_t cell) {
    const std::uint32_t r = (cell >> 16) & 0xFF;
    const std::uint32_t g = (cell >> 8) & 0xFF;
    const std::uint32_t b = cell & 0xFF;
    return r + 256u * g + 65536u * b;
}

Colour CellColourAt(const CellView& view, int x, int y) {
    if (!view || x < 0 || y < 0 || x >= view.width || y >= view.height) return 0;
    return ColourOf(view.Row(y)[x]);
}

void FillCells(const CellView& view, int x, int y, int width, int height, Colour colour) {
    if (!view || width <= 0 || height <= 0) return;
    // In 64 bits: x + width may pass the int range.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, view.width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, view.height);
    if (left >= right || top >= bottom) return;
    const std::uint32_t cell = view.fill | CellOf(colour);
    for (long long row = top; row < bottom; ++row) {
        std::uint32_t* line = view.Row(static_cast<int>(row));
        std::fill(line + left, line + right, cell);
    }
}

void LineOfCells(const CellView& view, int x, int y, int dx, int dy, Colour colour) {
    if (!view || (dx == 0 && dy == 0)) return;
    const std::uint32_t cell = view.fill | CellOf(colour);
    // Bresenham over the major axis, ties keeping the minor coordinate; the end point itself
    // is left out, as GDI's LineTo does.
    const long long ax = std::llabs(dx);
    const long long ay = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const long long steps = std::max(ax, ay);
    long long px = x;
    long long py = y;
    long long error = 0;
    for (long long i = 0; i < steps; ++i) {
        if (px >= 0 && px < view.width && py >= 0 && py < view.height) {
            view.Row(static_cast<int>(py))[px] = cell;
        }
        if (ax >= ay) {
            px += sx;
            error += 2 * ay;
            if (error > ax) {
                py += sy;
                error -= 2 * ax;
            }
        } else {
            py += sy;
            error += 2 * ax;
            if (error > ay) {
                px += sx;
                error -= 2 * ay;
            }
        }
    }
}

void CopyOverlap(const CellView& from, const CellView& to) {
    if (!from || !to) return;
    const int w = std::min(from.width, to.width);
    const int h = std::min(from.height, to.height);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = from.Row(y);
        std::uint32_t* out = to.Row(y);
        for (int x = 0; x < w; ++x) out[x] = to.fill | (in[x] & CellColourBits);
    }
}

void ComposeOntoBlack(const CellView& view) {
    if (!view) return;
    for (int y = 0; y < view.height; ++y) {
        std::uint32_t* row = view.Row(y);
        for (int x = 0; x < view.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            const std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            const std::uint32_t b = (p & 0xFF) * a / 255;
            row[x] = view.fill | (r << 16) | (g << 8) | b;
        }
    }
}

std::vector<std::uint32_t> ReadBottomUp(const CellView& view) {
    if (!view) return {};
    const auto w = static_cast<std::size_t>(view.width);
    std::vector<std::uint32_t> cells(w * static_cast<std::size_t>(view.height));
    for (int row = 0; row < view.height; ++row) {
        const std::uint32_t* line = view.Row(view.height - 1 - row);
        std::uint32_t* out = cells.data() + static_cast<std::size_t>(row) * w;
        for (std::size_t x = 0; x < w; ++x) out[x] = line[x] & CellColourBits;
    }
    return cells;
}

bool WriteBottomUp(const CellView& view, const std::vector<std::uint32_t>& cells) {
    const auto w = static_cast<std::size_t>(view.width);
    if (!view || cells.size() != w * static_cast<std::size_t>(view.height)) return false;
    for (int row = 0; row < view.height; ++row) {
        std::uint32_t* line = view.Row(view.height - 1 - row);
        const std::uint32_t* in = cells.data() + static_cast<std::size_t>(row) * w;
        for (std::size_t x = 0; x < w; ++x) line[x] = view.fill | (in[x] & CellColourBits);
    }
    return true;
}

}  // namespace platform
