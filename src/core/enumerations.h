// The fixed numbers that identify windows, controls, pictures, fonts and state values.
// Every module uses these names; the window layer and the picture store know only the numbers.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window_layer.h"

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
inline constexpr int MeterSteps =
    static_cast<int>(SkinImage::MeterFull) - static_cast<int>(SkinImage::MeterEmpty) + 1;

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
    None = 0,
    SizeEvent = 5,
    CloseEvent = 16,
    KeyDown = 256,
    MouseMove = 512,
    LButtonDown = 513,
    LButtonUp = 514,
    LButtonDblClk = 515,
    MouseWheel = 522,
    ControlEvent = 13100,
    MenuEvent = 13101,
    ActivateEvent = 13104,
};

// The code of what the window layer reports.
constexpr EventCode CodeOf(platform::EventKind kind) {
    using K = platform::EventKind;
    switch (kind) {
        case K::None:
            return EventCode::None;
        case K::Size:
            return EventCode::SizeEvent;
        case K::Close:
            return EventCode::CloseEvent;
        case K::Key:
            return EventCode::KeyDown;
        case K::PointerMove:
            return EventCode::MouseMove;
        case K::ButtonDown:
            return EventCode::LButtonDown;
        case K::ButtonUp:
            return EventCode::LButtonUp;
        case K::DoubleClick:
            return EventCode::LButtonDblClk;
        case K::Wheel:
            return EventCode::MouseWheel;
        case K::Control:
            return EventCode::ControlEvent;
        case K::Menu:
            return EventCode::MenuEvent;
        case K::Activate:
            return EventCode::ActivateEvent;
    }
    return EventCode::None;
}
constexpr EventCode CodeOf(const platform::Event& event) { return CodeOf(event.kind); }
constexpr EventCode CodeOf(const platform::Message& message) { return CodeOf(message.kind); }

// The buttons of a mouse message while the primary button alone is held.
inline constexpr platform::HeldButtons PrimaryHeld{true, false};

// Menu item raised by Alt+Enter on both windows.
inline constexpr platform::MenuItem FullScreenShortcut{100};

enum class MouseReport : int {
    None = 0,
    MousePress = 1,
    MouseClick = 2,
    MouseSecondaryPress = 3,
    MouseSecondaryClick = 4,
    MouseEnter = 5,
    MouseLeave = 6,
};

// The VolumeMeter's picture for a step, 0 (MeterEmpty) to MeterSteps - 1 (MeterFull).
constexpr platform::PictureNumber MeterStepPicture(int step) {
    return platform::PictureNumber{static_cast<int>(SkinImage::MeterEmpty) + step};
}

}  // namespace minnow

// Windows and controls pass to the window layer by their names.
template <>
struct platform::NumberFor<minnow::WindowId> {
    using type = platform::WindowNumber;
};
template <>
struct platform::NumberFor<minnow::ControlId> {
    using type = platform::ControlNumber;
};
// The skin's pictures and the display fonts pass to the picture store by their names.
template <>
struct platform::NumberFor<minnow::SkinImage> {
    using type = platform::PictureNumber;
};
template <>
struct platform::NumberFor<minnow::DisplayFont> {
    using type = platform::FontNumber;
};
