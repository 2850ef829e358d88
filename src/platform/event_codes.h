// The window layer's event codes. Raw mouse and key messages keep their Windows numbers, so
// a Win32 backend passes them on unchanged.
#pragma once

#include <cstdint>

namespace platform::events {

inline constexpr int None = 0;
inline constexpr int Size = 5;
inline constexpr int Close = 16;
inline constexpr int KeyDown = 256;
inline constexpr int MouseMove = 512;
inline constexpr int ButtonDown = 513;
inline constexpr int ButtonUp = 514;
inline constexpr int DoubleClick = 515;
inline constexpr int MouseWheel = 522;
inline constexpr int Control = 13100;
inline constexpr int Menu = 13101;
inline constexpr int Activate = 13104;

// Button flags of a mouse message's wParam.
inline constexpr std::uint32_t LeftHeld = 1;
inline constexpr std::uint32_t RightHeld = 2;

}  // namespace platform::events

// Key codes of a KeyDown event's wparam (Windows virtual-key numbers).
namespace platform::keys {

inline constexpr std::uint32_t Space = 32;

}  // namespace platform::keys
