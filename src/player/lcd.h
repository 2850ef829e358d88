// The LCD panel of the TransportWindow: the time text and the three display pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/enumerations.h"

namespace minnow {

struct App;

// "h:mm:ss" of a frame count at a frame rate: F / R in double precision, then two more
// divisions by 60.0, each value truncated, wrapped at 60 and fitted to 1, 2 and 2 characters
// (padded with '0' on the left, cut to the leftmost characters). A rate of 0 gives 0:00:00.
std::string TimeText(std::int32_t frames, std::int32_t rate);

// How one LCD display is drawn: picture number and size, font, shadow and text positions.
struct LcdLayout {
    SkinImage picture;
    int width, height;
    DisplayFont font;
    int shadowX, shadowY;
    int textX, textY;
};

// The layout of TitleDisplay, LengthDisplay or PositionDisplay.
const LcdLayout& LcdLayoutOf(ControlId display);

// Draws the text into a new picture for the display (background, shadow, black text) and
// hands it to the display's control.
void DrawLcdDisplay(App& app, ControlId display, std::string_view text);

}  // namespace minnow
