// Internal to the Windows backend: what PictureStore::NativeImage and NativeBrushImage point
// at, so that the window layer can show pictures and brushes of the store.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>

namespace platform::win32 {

// A picture: a top-down 32-bit DIB section. serial changes whenever its pixels may have
// changed, so a control can tell that a picture set again needs a repaint.
struct NativePicture {
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;  // width * height cells, 0x00RRGGBB, first row on top
    int width = 0;
    int height = 0;
    std::uint64_t serial = 0;
};

// A pattern brush, its pattern at the screen's scale; the system keeps its own copy of it.
struct NativeBrush {
    HBRUSH brush = nullptr;
};

}  // namespace platform::win32
