// Plain value types shared by every platform interface. No toolkit types cross this boundary.
#pragma once

#include <cstdint>

namespace platform {

// An opaque native window identity (0 = none). Compared, never dereferenced, by callers.
using NativeHandle = std::uintptr_t;

// Picture numbers and brush ids are chosen by the caller (pictures) or the store (brushes).
using PictureNumber = int;
using BrushId = int;
inline constexpr PictureNumber NoPicture = -1;
inline constexpr BrushId NoBrush = 0;

// Colour packed as red + 256 * green + 65536 * blue.
using Colour = std::uint32_t;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Screen rectangle with exclusive right and bottom edges (right = left + width).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace platform
