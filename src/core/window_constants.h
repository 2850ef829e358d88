// Positions, sizes and colours of the two windows and their controls.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace minnow {

// Colours packed as red + 256 * green + 65536 * blue.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}
constexpr int RedOf(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

inline constexpr std::uint32_t LcdBackColor = Rgb(181, 204, 255);    // 16764085
inline constexpr std::uint32_t LcdShadowColor = Rgb(144, 174, 226);  // 14855824
inline constexpr std::uint32_t Black = Rgb(0, 0, 0);

inline constexpr int TransportWidth = 308;
inline constexpr int TransportHeight = 86;

// A control's place in its window's client area.
struct ControlBox {
    int x, y, width, height;
};

// The TransportWindow's three LCD displays.
inline constexpr ControlBox TitleDisplayBox{45, 53, 132, 14};
inline constexpr ControlBox LengthDisplayBox{120, 36, 56, 13};
inline constexpr ControlBox PositionDisplayBox{44, 27, 75, 22};

inline constexpr int VideoWindowX = 200;
inline constexpr int VideoWindowY = 200;
inline constexpr int VideoWindowInitialSize = 300;
inline constexpr int VideoMinWidth = 90;
inline constexpr int VideoMinHeight = 60;
// The VideoWindow's frame around the video field: the title strip above, 4 pixels elsewhere.
inline constexpr int VideoFrameLeft = 4;
inline constexpr int VideoFrameTop = 15;
inline constexpr int VideoFrameRight = 4;
inline constexpr int VideoFrameBottom = 4;
inline constexpr int VideoFrameAllowanceX = VideoFrameLeft + VideoFrameRight;
inline constexpr int VideoFrameAllowanceY = VideoFrameTop + VideoFrameBottom;
// The VideoCloseButton in the title strip: its left edge lies 13 pixels left of the window's
// right edge (4 beside it).
inline constexpr int VideoCloseButtonSize = 9;
inline constexpr int VideoCloseButtonTop = 4;
inline constexpr int VideoCloseButtonInset = 13;
inline constexpr int ParkDistance = 10;

inline constexpr int FadeInMs = 500;
inline constexpr platform::TimerId CursorTimerId{1};
inline constexpr int CursorTimerMs = 2500;
inline constexpr int LoopSleepMs = 10;

// A rectangle of client coordinates with every edge inclusive.
struct HotSpot {
    int left, top, right, bottom;
};

// The TransportWindow's hot spots.
inline constexpr HotSpot BannerRect{44, 2, 231, 15};
inline constexpr HotSpot MascotRect{181, 17, 237, 67};

inline constexpr int TitleFitWidth = 130;
inline constexpr int SeekRefreshLimit = 200;
inline constexpr int VolumeStep = 4;
inline constexpr int VolumeMax = 100;

}  // namespace minnow
