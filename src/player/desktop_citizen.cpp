#include "player/desktop_citizen.h"

#include <string>

#include "core/app.h"
#include "core/window_constants.h"
#include "player/media_open.h"
#include "player/transport.h"
#include "video/video_window.h"

namespace minnow {
namespace {

using platform::AccessibleRole;

struct ButtonName {
    ControlId button;
    const char* name;
};
constexpr ButtonName ButtonNames[] = {
    {ControlId::PlayButton, "Play"},
    {ControlId::OpenButton, "Open"},
    {ControlId::StopButton, "Stop"},
    {ControlId::AboutButton, "About"},
    {ControlId::VolumeUpButton, "Volume up"},
    {ControlId::MuteButton, "Mute"},
    {ControlId::VolumeDownButton, "Volume down"},
    // Both minimize the transport window; the second is named after its arrow.
    {ControlId::MinimizeButton, "Minimize"},
    {ControlId::DownArrowButton, "Minimize (down arrow)"},
    {ControlId::CloseButton, "Close"},
    {ControlId::VideoCloseButton, "Close video"},
};

void DescribeText(App& app, ControlId display, const std::string& text, const char* what) {
    app.platform.windows.DescribeControl(display, AccessibleRole::Text, text, what);
}

// The length as shown, without the brackets around it.
std::string Unbracketed(const std::string& text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        return text.substr(1, text.size() - 2);
    return text;
}

// The video window's close button, as a click on it: pressed, then released over it.
void ClickVideoCloseButton(App& app) {
    using platform::EventKind;
    VideoCloseButtonProc(app, platform::Message{.kind = EventKind::ButtonDown,
                                                .held = {.left = true, .right = false},
                                                .client = {.x = 0, .y = 0}});
    VideoCloseButtonProc(app, platform::Message{.kind = EventKind::ButtonUp,
                                                .held = {.left = false, .right = false},
                                                .client = {.x = 0, .y = 0}});
}

}  // namespace

void PressAccessibleKeys(App& app) {
    for (platform::ControlNumber control;
         (control = app.platform.windows.TakeAccessiblePress()) != platform::NoControl;) {
        const auto button = static_cast<ControlId>(control.value);
        if (button == ControlId::VideoCloseButton) {
            ClickVideoCloseButton(app);
            continue;
        }
        // Only the transport's keys; a number that is none of them does nothing.
        const platform::NativeHandle handle = app.platform.windows.ControlHandle(control);
        if (TransportButtonOf(app, handle) != button) continue;
        ReactToMouse(app, MouseReport::MousePress, button);
        ReactToMouse(app, MouseReport::MouseClick, button);
    }
}

void OpenDroppedFile(App& app) {
    std::string path = app.platform.windows.TakeDroppedFile();
    if (!path.empty()) OpenChosenMedia(app, std::move(path));
}

void DescribeControls(App& app) {
    auto& windows = app.platform.windows;
    for (const ButtonName& b : ButtonNames) {
        windows.DescribeControl(b.button, AccessibleRole::Button, b.name, "");
    }
    windows.DescribeControl(ControlId::SeekBar, AccessibleRole::Slider, "Position",
                            "Position in seconds");
    RefreshControlDescriptions(app);
}

void RefreshControlDescriptions(App& app) {
    const bool playing = app.player.playState == PlayState::Playing;
    app.platform.windows.DescribeControl(ControlId::PlayButton, AccessibleRole::Button,
                                         playing ? "Pause" : "Play", "");
    const bool muted = app.player.muteState == MuteState::Muted;
    DescribeText(app, ControlId::VolumeMeter, muted ? "Muted" : std::to_string(app.player.volume),
                 "Volume");
    const MediaInfo& m = app.media;
    DescribeText(app, ControlId::TitleDisplay, m.mediaFileName, "Title");
    DescribeText(app, ControlId::LengthDisplay, Unbracketed(m.lengthText), "Length");
    DescribeText(app, ControlId::PositionDisplay,
                 m.positionText.empty() ? std::string("0:00:00") : m.positionText, "Position");
    // The video window and its picture go by the medium's title, as the frame shows it.
    app.platform.windows.DescribeWindow(WindowId::VideoWindow, m.mediaFileName);
    app.platform.windows.DescribeControl(ControlId::VideoArea, AccessibleRole::Picture,
                                         m.mediaFileName, "Video");
}

}  // namespace minnow
