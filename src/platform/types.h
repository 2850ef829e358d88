// Plain value types shared by every platform interface. No toolkit types cross this boundary.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace platform {

// What a caller's own enumeration converts to: a caller specialises this for its enum with
// `using type = <the number type>`, and values of that enum then pass where such a number
// is expected, without a cast at the call.
template <typename Enum>
struct NumberFor {};

// A number that identifies one kind of thing (a window, a control, ...): numbers of different
// kinds do not mix. Made from a plain int (the fixed numbers themselves), or from the caller's
// enumeration that NumberFor maps to this kind, never from another kind's number or enum.
template <typename Kind>
struct Number {
    int value = 0;

    constexpr Number() = default;
    constexpr Number(int v) : value(v) {}
    template <typename Enum>
    requires std::same_as<typename NumberFor<Enum>::type, Number>
    constexpr Number(Enum e) : value(static_cast<int>(e)) {}

    friend constexpr bool operator==(Number, Number) = default;
    friend constexpr auto operator<=>(Number, Number) = default;
};

using WindowNumber = Number<struct WindowKind>;
using ControlNumber = Number<struct ControlKind>;
using MenuItem = Number<struct MenuItemKind>;
using TimerId = Number<struct TimerKind>;

// The control number FocusedControl answers when no control has the keyboard focus.
inline constexpr ControlNumber NoControl{-1};

// An opaque native window identity (0 = none). Compared, never dereferenced, by callers.
using NativeHandle = std::uintptr_t;

// Picture numbers are chosen by the caller (or NewNumber), brush ids by the store, font
// numbers by the caller.
using PictureNumber = Number<struct PictureKind>;
using BrushId = Number<struct BrushKind>;
using FontNumber = Number<struct FontKind>;
inline constexpr PictureNumber NoPicture{-1};
inline constexpr BrushId NoBrush{0};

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
