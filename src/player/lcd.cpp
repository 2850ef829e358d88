#include "player/lcd.h"

#include <cmath>
#include <stdexcept>

#include "core/app.h"
#include "core/window_constants.h"

namespace minnow {
namespace {

// trunc, keeping the low 32 bits; what cannot be a count at all (a division by 0) is 0.
std::int32_t Truncate(double value) {
    const double t = std::trunc(value);
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(t)));
}

// Taking 60 away while above 59 is the remainder for any value that is above 59.
std::int32_t Wrap60(std::int32_t v) { return v > 59 ? v % 60 : v; }

std::string Field(std::int32_t v, std::size_t width) {
    std::string digits = std::to_string(static_cast<std::uint32_t>(v));
    if (digits.size() < width) return std::string(width - digits.size(), '0') + digits;
    return digits.substr(0, width);
}

// Each picture has its display's size.
constexpr LcdLayout TitleLayout{.picture = SkinImage::TitleDisplayPicture,
                                .width = TitleDisplayBox.width,
                                .height = TitleDisplayBox.height,
                                .font = DisplayFont::TitleDisplayFont,
                                .shadowX = 1,
                                .shadowY = 1,
                                .textX = 0,
                                .textY = 0};
constexpr LcdLayout LengthLayout{.picture = SkinImage::LengthDisplayPicture,
                                 .width = LengthDisplayBox.width,
                                 .height = LengthDisplayBox.height,
                                 .font = DisplayFont::LengthDisplayFont,
                                 .shadowX = 0,
                                 .shadowY = -3,
                                 .textX = -1,
                                 .textY = -4};
constexpr LcdLayout PositionLayout{.picture = SkinImage::PositionDisplayPicture,
                                   .width = PositionDisplayBox.width,
                                   .height = PositionDisplayBox.height,
                                   .font = DisplayFont::PositionDisplayFont,
                                   .shadowX = 1,
                                   .shadowY = -5,
                                   .textX = 0,
                                   .textY = -6};

}  // namespace

std::string TimeText(std::int32_t frames, std::int32_t rate) {
    const double perSecond = static_cast<double>(frames) / static_cast<double>(rate);
    const std::int32_t seconds = Wrap60(Truncate(perSecond));
    const std::int32_t minutes = Wrap60(Truncate(perSecond / 60.0));
    const std::int32_t hours = Wrap60(Truncate(perSecond / 60.0 / 60.0));
    return Field(hours, 1) + ":" + Field(minutes, 2) + ":" + Field(seconds, 2);
}

const LcdLayout& LcdLayoutOf(ControlId display) {
    switch (display) {
        case ControlId::TitleDisplay:
            return TitleLayout;
        case ControlId::LengthDisplay:
            return LengthLayout;
        case ControlId::PositionDisplay:
            return PositionLayout;
        default:
            throw std::invalid_argument("not an LCD display");
    }
}

void DrawLcdDisplay(App& app, ControlId display, std::string_view text) {
    const LcdLayout& l = LcdLayoutOf(display);
    auto& pictures = app.platform.pictures;
    const platform::PictureNumber picture = l.picture;
    pictures.Create(picture, l.width, l.height);
    pictures.FillRect(picture, 0, 0, l.width, l.height, LcdBackColor);
    // No back colour: the text is drawn transparently over the fill and its shadow.
    pictures.DrawText(picture, l.shadowX, l.shadowY, text, l.font, LcdShadowColor);
    pictures.DrawText(picture, l.textX, l.textY, text, l.font, Black);
    app.platform.windows.SetControlPicture(display, picture);
}

}  // namespace minnow
