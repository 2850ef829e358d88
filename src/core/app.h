// The application: the platform services it talks to and the few plain state structs that
// the player's operations read and write. One instance, owned by main(); every operation
// takes it by reference.
#pragma once

#include <cstdint>
#include <string>

#include "core/enumerations.h"
#include "platform/desktop.h"
#include "platform/kernel.h"
#include "platform/media_engine.h"
#include "platform/picture_store.h"
#include "platform/requesters.h"
#include "platform/window_layer.h"

namespace minnow {

struct SessionLink;

struct Platform {
    platform::WindowLayer& windows;
    platform::PictureStore& pictures;
    platform::MediaEngine& media;
    platform::Requesters& requesters;
    platform::Desktop& desktop;
    platform::Kernel& kernel;
};

// What start-up reads about the program itself.
struct Identity {
    std::string programFileName;  // file name with extension, no folder
    std::string programFullName;  // folder (with its final '/') + file name
    std::string productName;
    std::string fileVersion;
    std::string companyName;
    std::string siteUrl;
};

struct PlayerState {
    PlayState playState = PlayState::NoMedia;
    MuteState muteState = MuteState::Audible;
    int volume = 100;
    ScreenMode screenMode = ScreenMode::Windowed;
    bool videoCloseButtonHeld = false;
    int seekRefreshCounter = 0;
    bool quitRequested = false;
};

struct MediaInfo {
    std::string mediaPath;
    std::string mediaFileName;
    std::string mediaExtension;
    std::int32_t lengthFrames = 0;
    std::int32_t frameRate = 0;
    std::string lengthText;
    std::string positionText;  // what the PositionDisplay shows; drawn again only when it changes
};

struct Brushes {
    platform::BrushId seekThumb = platform::NoBrush;
    platform::BrushId seekChannel = platform::NoBrush;
    platform::BrushId seekBack = platform::NoBrush;
    platform::BrushId transportBack = platform::NoBrush;
    platform::BrushId videoBack = platform::NoBrush;
    // The VideoWindow's current background (frame or full-screen black), NoBrush before the
    // first one replaces videoBack.
    platform::BrushId videoCurrent = platform::NoBrush;
};

struct VideoWindowState {
    int width = 0;  // client width and height, read at each VideoWindow event
    int height = 0;
    int pointerX = -1;
    int pointerY = -1;
    platform::Rect trayRect;
    // Whether the video window has been the active one since full screen began: the window
    // manager grants the request for it a little later, and until then the window that was
    // active (our own transport window, after a remote's request) is not another one taking
    // over.
    bool activeSinceFullScreen = false;
};

// Which button the mouse tracker follows from its press to its release.
enum class PressState { Idle, PrimaryHeld, SecondaryHeld };

// What the player's mouse tracker (player/mouse_tracker.h) keeps between two polls.
struct MouseTracker {
    bool initialised = false;
    platform::MouseButton primaryKey = platform::MouseButton::Left;
    platform::MouseButton secondaryKey = platform::MouseButton::Right;
    platform::Point cursorPoint;
    platform::NativeHandle hoverWindow = 0;
    platform::NativeHandle trackedWindow = 0;
    platform::NativeHandle pendingWindow = 0;
    PressState pressState = PressState::Idle;
    int suppressCount = 0;
};

// What the main loop keeps between two passes.
struct LoopState {
    // The last pass found nothing to do: the next one waits for work instead of sleeping.
    bool quiet = false;
};

// Built with designated initialisers: the platform services are named, the state starts
// empty.
struct App {
    Platform platform;
    Identity identity{};
    PlayerState player{};
    MediaInfo media{};
    Brushes brushes{};
    VideoWindowState video{};
    MouseTracker tracker{};
    LoopState loop{};
    // The desktop session's services (remote control, screen saver), where there are any.
    SessionLink* session = nullptr;
    // Run by EndProgram before it frees the medium (not after a fault): gives the desktop
    // session back. Installed with the session link, at the top.
    void (*endSession)(App& app) = nullptr;
};

}  // namespace minnow
