#include "player/desktop_citizen.h"

#include <string>

#include "core/app.h"
#include "player/media_open.h"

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
    {ControlId::MinimizeButton, "Minimize"},
    {ControlId::DownArrowButton, "Minimize"},
    {ControlId::CloseButton, "Close"},
    {ControlId::VideoCloseButton, "Close"},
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

}  // namespace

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
}

}  // namespace minnow
