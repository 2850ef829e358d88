// A TransportWindow and a VideoWindow with their controls on the fake window layer, the LCD
// fonts in the real picture store, and helpers to put the fake engine into a given state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window_constants.h"
#include "player/lcd.h"
#include "unit/fakes.h"

namespace playertest {

using fakes::PictureNo;
using minnow::ControlId;
using minnow::MuteState;
using minnow::PlayState;
using minnow::SkinImage;
using minnow::WindowId;

inline constexpr auto Transport = WindowId::TransportWindow;
inline constexpr auto Video = WindowId::VideoWindow;

// Creates what the player's operations touch: both windows (the TransportWindow shown), the
// transport controls at their places, the displays hidden, and fonts 1 to 3.
inline void BuildWindows(fakes::TestApp& t) {
    auto& w = t.windows;
    w.OpenWindow(Transport, 486, 469, minnow::TransportWidth, minnow::TransportHeight,
                 "Minnow Player", platform::WindowStyle::Transport);
    w.ShowWindow(Transport);
    w.OpenWindow(Video, 200, 200, 300, 300, "", platform::WindowStyle::Tool);
    struct Place {
        ControlId id;
        int x, y, width, height;
    };
    const Place places[] = {
        {ControlId::TitleDisplay, 45, 53, 132, 14},   {ControlId::LengthDisplay, 120, 36, 56, 13},
        {ControlId::PositionDisplay, 44, 27, 75, 22}, {ControlId::VolumeUpButton, 4, 15, 15, 15},
        {ControlId::MuteButton, 4, 33, 15, 17},       {ControlId::VolumeDownButton, 4, 53, 15, 15},
        {ControlId::VolumeMeter, 23, 16, 11, 51},     {ControlId::MinimizeButton, 275, 4, 9, 9},
        {ControlId::DownArrowButton, 285, 4, 9, 9},   {ControlId::CloseButton, 295, 4, 9, 9},
        {ControlId::PlayButton, 241, 15, 63, 31},     {ControlId::OpenButton, 241, 47, 21, 21},
        {ControlId::StopButton, 262, 47, 21, 21},     {ControlId::AboutButton, 283, 47, 21, 21},
    };
    for (const Place& p : places) {
        w.CreateImageControl(Transport, p.id, p.x, p.y, p.width, p.height, platform::NoPicture);
    }
    for (ControlId d :
         {ControlId::TitleDisplay, ControlId::LengthDisplay, ControlId::PositionDisplay}) {
        w.ShowControl(d, platform::Visibility::Hidden);
    }
    w.CreateSeekBar(Transport, ControlId::SeekBar, 0, 71, 308, 15, {});
    w.SetSeekBarRange(ControlId::SeekBar, 1, 10);
    w.SetSeekBarPosition(ControlId::SeekBar, 1);
    w.CreateImageControl(Video, ControlId::VideoArea, 4, 15, 292, 281, platform::NoPicture);
    w.CreateImageControl(Video, ControlId::VideoCloseButton, 287, 2, 9, 9, platform::NoPicture);

    // The shell makes these from the display font at start-up; any face serves here.
    t.pictures.CreateFont(minnow::DisplayFont::TitleDisplayFont, "DejaVu Sans", 11, false);
    t.pictures.CreateFont(minnow::DisplayFont::LengthDisplayFont, "DejaVu Sans", 15, true);
    t.pictures.CreateFont(minnow::DisplayFont::PositionDisplayFont, "DejaVu Sans", 27, false);
}

// Puts a medium into the fake engine and the player's state to match, as if it had been
// opened and then brought into the state.
inline void PutInState(fakes::TestApp& t, PlayState state, int length = 250, int rate = 25) {
    using Run = fakes::FakeMediaEngine::Run;
    auto& m = t.media;
    t.app.player.playState = state;
    m.loaded = state != PlayState::NoMedia;
    m.lengthOnLoad = length, m.rateOnLoad = rate;
    t.app.media.lengthFrames = m.loaded ? length : 0;
    t.app.media.frameRate = m.loaded ? rate : 0;
    switch (state) {
        case PlayState::Playing:
            m.run = Run::Playing;
            break;
        case PlayState::Paused:
            m.run = Run::Paused;
            break;
        default:
            m.run = Run::Stopped;
            break;
    }
    m.log.clear();
}

// A video surface that only has to be told apart from others.
class NullVideoOutput : public platform::VideoOutput {
  public:
    void PresentFrame(std::shared_ptr<const platform::VideoFrame>) override {}
    void ClearFrame() override {}
    void SetPlacement(int, int, int, int) override {}
};

class PlayerTest : public testing::Test {
  protected:
    PlayerTest() {
        BuildWindows(t);
        t.windows.videoOutputs[ControlId::VideoArea] = &videoArea;
        t.windows.log.clear();
    }

    // Pictures by their numbers, as the tables of cases give them.
    int PictureOf(ControlId c) { return t.windows.PictureOf(c).value; }
    void SetPicture(ControlId c, int p) { t.windows.Ctl(c)->picture = platform::PictureNumber{p}; }
    int SeekPos() { return t.windows.Ctl(ControlId::SeekBar)->seekPos; }
    // Puts the pointer inside (or outside) the SeekBar's screen rectangle.
    void PointerOnSeekBar(bool on) {
        const platform::Rect r = t.windows.ControlScreenRect(ControlId::SeekBar);
        t.windows.cursor = on ? platform::Point{r.left + 100, r.top + 5}
                              : platform::Point{r.left + 100, r.top - 20};
    }

    fakes::TestApp t;
    minnow::App& app = t.app;
    NullVideoOutput videoArea;
};

// Pixels of a picture, row by row, for comparisons.
inline std::vector<platform::Colour> Pixels(const platform::PictureStore& p,
                                            platform::PictureNumber number) {
    std::vector<platform::Colour> out;
    for (int y = 0; y < p.Height(number); ++y) {
        for (int x = 0; x < p.Width(number); ++x) out.push_back(p.PixelAt(number, x, y));
    }
    return out;
}

// An LCD display's picture drawn by hand into another number: background, shadow, black text.
inline void DrawLcdByHand(platform::PictureStore& p, platform::PictureNumber number,
                          ControlId display, const std::string& text) {
    const minnow::LcdLayout& l = minnow::LcdLayoutOf(display);
    p.Create(number, l.width, l.height);
    p.FillRect(number, 0, 0, l.width, l.height, minnow::LcdBackColor);
    p.DrawText(number, l.shadowX, l.shadowY, text, l.font, minnow::LcdShadowColor);
    p.DrawText(number, l.textX, l.textY, text, l.font, minnow::Black);
}

}  // namespace playertest
