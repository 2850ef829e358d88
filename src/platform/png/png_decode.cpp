#include "platform/png/png_decode.h"

#include <png.h>

#include <bit>
#include <limits>

namespace platform {

bool DecodePngOntoBlack(std::span<const std::uint8_t> png, const CellAllocator& allocate) {
    if (png.empty()) return false;
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&info, png.data(), png.size())) return false;
    // A cell is 0xAARRGGBB in native byte order.
    info.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    constexpr png_uint_32 Largest = std::numeric_limits<int>::max();
    const CellView view =
        info.width > Largest || info.height > Largest
            ? CellView{}
            : allocate(static_cast<int>(info.width), static_cast<int>(info.height));
    const std::ptrdiff_t strideBytes = view.stride * 4;
    if (!view || view.width != static_cast<int>(info.width) ||
        view.height != static_cast<int>(info.height) ||
        strideBytes > std::numeric_limits<png_int_32>::max()) {
        png_image_free(&info);
        return false;
    }
    // The stride counts components, which are bytes at 8 bits per sample. finish_read frees
    // libpng's state on success and on failure.
    if (!png_image_finish_read(&info, nullptr, view.cells, static_cast<png_int_32>(strideBytes),
                               nullptr))
        return false;
    ComposeOntoBlack(view);
    return true;
}

}  // namespace platform
