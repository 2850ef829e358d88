// The fixed numbers that identify windows, controls, pictures, fonts and state values.
// Every module uses these names; the window layer and the picture store know only the numbers.
#pragma once

#include <cstdint>

#include "platform/event_codes.h"

namespace minnow {

enum class WindowId : int {
    TransportWindow = 0,
    VideoWindow = 21,
    ErrorDialog = 999,
};

enum class ControlId : int {
    TitleDisplay = 1,
    LengthDisplay = 2,
    PositionDisplay = 3,
    SeekBar = 5,
    PlayButton = 10,
    OpenButton = 11,
    StopButton = 12,
    AboutButton = 13,
    VolumeUpButton = 14,
    MuteButton = 15,
    VolumeDownButton = 16,
    VolumeMeter = 17,
    CloseButton = 18,
    MinimizeButton = 19,
    DownArrowButton = 20,
    VideoArea = 22,
    VideoCloseButton = 23,
};

// Picture numbers of the skin. 22 to 25 are (re)drawn at run time; 0 is a scratch number.
enum class SkinImage : int {
    Scratch = 0,
    PlayHover = 6,
    PlayNormal = 7,
    PlayPaused = 8,
    PlayHoverPlaying = 9,
    PlayPlaying = 10,
    StopNormal = 11,
    StopHover = 12,
    StopPressed = 13,
    OpenNormal = 14,
    OpenHover = 15,
    OpenPressed = 16,
    AboutNormal = 17,
    AboutHover = 18,
    AboutPressed = 19,
    Face = 20,
    VideoBack = 21,
    FramePicture = 22,
    TitleDisplayPicture = 23,
    LengthDisplayPicture = 24,
    PositionDisplayPicture = 25,
    VolumeUpNormal = 26,
    VolumeUpPressed = 27,
    VolumeUpHover = 28,
    MuteAudible = 29,
    MuteHover = 30,
    MuteMuted = 31,
    VolumeDownNormal = 32,
    VolumeDownPressed = 33,
    VolumeDownHover = 34,
    MeterEmpty = 35,
    MeterFull = 48,
    DownArrowNormal = 49,
    DownArrowPressed = 50,
    DownArrowHover = 51,
    MinimizeNormal = 52,
    MinimizePressed = 53,
    MinimizeHover = 54,
    CloseNormal = 55,
    ClosePressed = 56,
    CloseHover = 57,
};

// The stored skin pictures run from the first to the last of these (FramePicture among them
// is made at run time); the VolumeMeter's fourteen steps run from MeterEmpty to MeterFull.
inline constexpr SkinImage FirstStoredPicture = SkinImage::PlayHover;
inline constexpr SkinImage LastStoredPicture = SkinImage::CloseHover;

enum class DisplayFont : int {
    FrameTitleFont = 0,
    TitleDisplayFont = 1,
    LengthDisplayFont = 2,
    PositionDisplayFont = 3,
};

// 24 to 31 form one sequence.
enum class PlayState : int { Playing = 24, Paused = 25, Stopped = 26, NoMedia = 27 };
enum class MuteState : int { Muted = 28, Audible = 29 };
enum class ScreenMode : int { Windowed = 30, FullScreen = 31 };

// A medium runs while it plays or is paused: Stop acts on it, the position shows its time.
constexpr bool IsPlayingOrPaused(PlayState s) {
    return s == PlayState::Playing || s == PlayState::Paused;
}

// Window-layer event codes.
enum class EventCode : int {
    None = platform::events::None,
    SizeEvent = platform::events::Size,
    CloseEvent = platform::events::Close,
    KeyDown = platform::events::KeyDown,
    MouseMove = platform::events::MouseMove,
    LButtonDown = platform::events::ButtonDown,
    LButtonUp = platform::events::ButtonUp,
    LButtonDblClk = platform::events::DoubleClick,
    MouseWheel = platform::events::MouseWheel,
    ControlEvent = platform::events::Control,
    MenuEvent = platform::events::Menu,
    ActivateEvent = platform::events::Activate,
};

// The key code of a KeyDown event's wparam for the space bar.
inline constexpr std::uint32_t SpaceKey = platform::keys::Space;
// A mouse message's wparam while the primary button is held.
inline constexpr std::uint32_t PrimaryHeld = platform::events::LeftHeld;

// Menu item raised by Alt+Enter on both windows.
inline constexpr int FullScreenShortcut = 100;

enum class MouseReport : int {
    None = 0,
    MousePress = 1,
    MouseClick = 2,
    MouseSecondaryPress = 3,
    MouseSecondaryClick = 4,
    MouseEnter = 5,
    MouseLeave = 6,
};

constexpr int Num(WindowId w) { return static_cast<int>(w); }
constexpr int Num(ControlId c) { return static_cast<int>(c); }
constexpr int Num(SkinImage p) { return static_cast<int>(p); }
constexpr int Num(DisplayFont f) { return static_cast<int>(f); }
constexpr int Num(EventCode e) { return static_cast<int>(e); }

}  // namespace minnow
