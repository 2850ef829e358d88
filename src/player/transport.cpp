#include "player/transport.h"

#include "core/app.h"
#include "core/window_constants.h"
#include "player/media_open.h"
#include "player/playback.h"

namespace minnow {
namespace {

using S = SkinImage;

constexpr ControlId Buttons[] = {
    ControlId::PlayButton,       ControlId::OpenButton,     ControlId::StopButton,
    ControlId::AboutButton,      ControlId::VolumeUpButton, ControlId::MuteButton,
    ControlId::VolumeDownButton, ControlId::MinimizeButton, ControlId::DownArrowButton,
    ControlId::CloseButton,
};

// Pictures of the buttons whose look does not depend on the player's state.
struct FixedLook {
    ControlId button;
    S normal, hover, pressed;
};
constexpr FixedLook FixedLooks[] = {
    {ControlId::OpenButton, S::OpenNormal, S::OpenHover, S::OpenPressed},
    {ControlId::AboutButton, S::AboutNormal, S::AboutHover, S::AboutPressed},
    {ControlId::VolumeUpButton, S::VolumeUpNormal, S::VolumeUpHover, S::VolumeUpPressed},
    {ControlId::VolumeDownButton, S::VolumeDownNormal, S::VolumeDownHover, S::VolumeDownPressed},
    {ControlId::MinimizeButton, S::MinimizeNormal, S::MinimizeHover, S::MinimizePressed},
    {ControlId::DownArrowButton, S::DownArrowNormal, S::DownArrowHover, S::DownArrowPressed},
    {ControlId::CloseButton, S::CloseNormal, S::CloseHover, S::ClosePressed},
};

const FixedLook* FixedLookOf(ControlId button) {
    for (const FixedLook& l : FixedLooks) {
        if (l.button == button) return &l;
    }
    return nullptr;
}

bool Running(const App& app) { return IsPlayingOrPaused(app.player.playState); }

bool Muted(const App& app) { return app.player.muteState == MuteState::Muted; }

std::optional<S> NormalPicture(const App& app, ControlId button) {
    switch (button) {
        case ControlId::PlayButton:
            switch (app.player.playState) {
                case PlayState::Playing:
                    return S::PlayPlaying;
                case PlayState::Paused:
                    return S::PlayPaused;
                default:
                    return S::PlayNormal;
            }
        case ControlId::StopButton:
            return S::StopNormal;
        case ControlId::MuteButton:
            return Muted(app) ? S::MuteMuted : S::MuteAudible;
        default: {
            const FixedLook* l = FixedLookOf(button);
            return l ? std::optional<S>(l->normal) : std::nullopt;
        }
    }
}

std::optional<S> HoverPicture(const App& app, ControlId button) {
    switch (button) {
        case ControlId::PlayButton:
            return app.player.playState == PlayState::Playing ? S::PlayHoverPlaying : S::PlayHover;
        case ControlId::StopButton:
            return S::StopHover;
        case ControlId::MuteButton:
            return S::MuteHover;
        default: {
            const FixedLook* l = FixedLookOf(button);
            return l ? std::optional<S>(l->hover) : std::nullopt;
        }
    }
}

// Nothing when the press leaves the picture as it is.
std::optional<S> PressedPicture(App& app, ControlId button) {
    switch (button) {
        case ControlId::PlayButton:
            switch (app.player.playState) {
                case PlayState::Playing:
                    return S::PlayPaused;
                case PlayState::Stopped:
                case PlayState::Paused:
                    return S::PlayPlaying;
                case PlayState::NoMedia:
                    return std::nullopt;
            }
            return std::nullopt;
        case ControlId::StopButton:
            return Running(app) ? std::optional<S>(S::StopPressed) : std::nullopt;
        case ControlId::MuteButton:
            if (!app.platform.media.IsLoaded()) return std::nullopt;
            return Muted(app) ? S::MuteAudible : S::MuteMuted;
        default: {
            const FixedLook* l = FixedLookOf(button);
            return l ? std::optional<S>(l->pressed) : std::nullopt;
        }
    }
}

void SetPicture(App& app, ControlId button, std::optional<S> picture) {
    if (picture) app.platform.windows.SetControlPicture(button, *picture);
}

void ShowAbout(App& app) {
    const Identity& id = app.identity;
    app.platform.requesters.MessageBox(
        "About " + id.productName, id.productName + " v" + id.fileVersion + " by " + id.companyName,
        platform::BoxIcon::Information);
}

void ClickVolume(App& app, ControlId button, int step, S normal) {
    if (!app.platform.media.IsLoaded()) return;
    StepVolume(app, step);
    SetPicture(app, button, normal);
    ShowVolumeLevel(app);
}

void Minimize(App& app, ControlId button, S normal) {
    SetPicture(app, button, normal);
    app.platform.windows.MinimizeWindow(WindowId::TransportWindow);
}

void Press(App& app, ControlId button) {
    SetPicture(app, button, PressedPicture(app, button));
    if (button == ControlId::PlayButton) PressPlay(app);
    if (button == ControlId::MuteButton && app.platform.media.IsLoaded()) ToggleMute(app);
}

void Click(App& app, ControlId button) {
    switch (button) {
        case ControlId::OpenButton:
            OpenMedia(app);
            break;
        case ControlId::StopButton:
            if (!Running(app)) break;
            StopPlayback(app);
            SetPicture(app, ControlId::PlayButton, S::PlayNormal);
            SetPicture(app, ControlId::StopButton, S::StopNormal);
            break;
        case ControlId::AboutButton:
            ShowAbout(app);
            SetPicture(app, button, S::AboutNormal);
            break;
        case ControlId::VolumeUpButton:
            ClickVolume(app, button, VolumeStep, S::VolumeUpNormal);
            break;
        case ControlId::VolumeDownButton:
            ClickVolume(app, button, -VolumeStep, S::VolumeDownNormal);
            break;
        case ControlId::MinimizeButton:
            Minimize(app, button, S::MinimizeNormal);
            break;
        case ControlId::DownArrowButton:
            Minimize(app, button, S::DownArrowNormal);
            break;
        case ControlId::CloseButton:
            SetPicture(app, button, S::CloseNormal);
            app.player.quitRequested = true;
            break;
        default:
            break;
    }
}

}  // namespace

std::optional<ControlId> TransportButtonOf(App& app, platform::NativeHandle window) {
    if (window == 0) return std::nullopt;
    for (ControlId b : Buttons) {
        if (app.platform.windows.ControlHandle(b) == window) return b;
    }
    return std::nullopt;
}

void ReactToMouse(App& app, MouseReport code, ControlId button) {
    switch (code) {
        case MouseReport::MouseEnter:
            SetPicture(app, button, HoverPicture(app, button));
            break;
        case MouseReport::MouseLeave:
            SetPicture(app, button, NormalPicture(app, button));
            break;
        case MouseReport::MousePress:
            Press(app, button);
            break;
        case MouseReport::MouseClick:
            Click(app, button);
            break;
        default:
            break;
    }
}

}  // namespace minnow
