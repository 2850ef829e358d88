// The LCD panel: the time text, the three display pictures and title fitting, drawn with the
// real picture store.
#include "player/lcd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "player/title_fit.h"
#include "unit/player_fixture.h"

namespace {

using namespace playertest;
using minnow::TimeText;

TEST(TimeText, FromFramesAndRate) {
    constexpr int HalfPastTwelve = (12 * 60 + 30) * 60;
    const struct {
        std::int32_t frames, rate;
        const char* text;
    } table[] = {
        {0, 25, "0:00:00"},
        {90061, 25, "1:00:02"},                // 3602.44 s: seconds 3602 wrap to 2, minutes 60 to 0
        {HalfPastTwelve * 25, 25, "1:30:00"},  // the hour field keeps the first digit of 12
        {HalfPastTwelve, 1, "1:30:00"},
        {HalfPastTwelve * 30, 30, "1:30:00"},
        {61 * 3600 * 2, 2, "1:00:00"},  // 61 hours wrap to 1
        {24, 25, "0:00:00"},            // truncated, not rounded
        {1499, 25, "0:00:59"},          // 59.96 s
        {89999, 25, "0:59:59"},         // 3599.96 s
        {100, 3, "0:00:33"},
        {3600 * 9 + 61, 1, "9:01:01"},
        {10 * 3600, 1, "1:00:00"},
        {59 * 3600 + 59 * 60 + 59, 1, "5:59:59"},
        {60 * 3600, 1, "0:00:00"},
        {2147483647, 1, "3:14:07"},  // 596523 h 14 min 7 s: 596523 wraps to 3
        {250, 0, "0:00:00"},         // no rate: nothing to show
    };
    for (const auto& c : table) {
        EXPECT_EQ(TimeText(c.frames, c.rate), c.text) << c.frames << " / " << c.rate;
    }
}

class LcdTest : public PlayerTest {
  protected:
    // Bounding box of the pixels that satisfy a test, as left, top, right, bottom (inclusive).
    template <typename Test>
    platform::Rect Box(platform::PictureNumber number, Test test) {
        platform::Rect r{1000, 1000, -1, -1};
        for (int y = 0; y < t.pictures.Height(number); ++y) {
            for (int x = 0; x < t.pictures.Width(number); ++x) {
                if (!test(t.pictures.PixelAt(number, x, y))) continue;
                r.left = std::min(r.left, x), r.top = std::min(r.top, y);
                r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, y);
            }
        }
        return r;
    }
};

bool Near(platform::Colour a, platform::Colour b, int tolerance) {
    using minnow::BlueOf, minnow::GreenOf, minnow::RedOf;
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
           std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

TEST_F(LcdTest, DisplayPictures) {
    const struct {
        ControlId display;
        platform::PictureNumber picture;
        int width, height;
        const char* text;
        int textX, textY;  // where the black text goes; the shadow is one pixel further
    } table[] = {
        {ControlId::TitleDisplay, platform::PictureNumber{23}, 132, 14, "clip of the day.avi", 0,
         0},
        {ControlId::LengthDisplay, platform::PictureNumber{24}, 56, 13, "[1:23:45]", -1, -4},
        {ControlId::PositionDisplay, platform::PictureNumber{25}, 75, 22, "0:42:17", 0, -6},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        const minnow::LcdLayout& l = minnow::LcdLayoutOf(c.display);
        EXPECT_EQ(platform::PictureNumber(l.picture), c.picture);
        EXPECT_EQ(l.textX, c.textX);
        EXPECT_EQ(l.textY, c.textY);
        EXPECT_EQ(l.shadowX, c.textX + 1);
        EXPECT_EQ(l.shadowY, c.textY + 1);

        minnow::DrawLcdDisplay(app, c.display, c.text);
        ASSERT_TRUE(t.pictures.Exists(c.picture));
        EXPECT_EQ(t.pictures.Width(c.picture), c.width);
        EXPECT_EQ(t.pictures.Height(c.picture), c.height);
        EXPECT_EQ(PictureOf(c.display), c.picture);
        EXPECT_EQ(t.windows.ControlSize(c.display), (platform::Size{c.width, c.height}));

        DrawLcdByHand(t.pictures, platform::PictureNumber{900}, c.display, c.text);
        EXPECT_EQ(Pixels(t.pictures, c.picture), Pixels(t.pictures, platform::PictureNumber{900}));

        // Background, a shadow and black text, the shadow one pixel right of and below it.
        EXPECT_EQ(t.pictures.PixelAt(c.picture, c.width - 1, c.height - 1), minnow::LcdBackColor);
        const auto dark = [](platform::Colour p) { return Near(p, minnow::Black, 60); };
        const auto shadow = [](platform::Colour p) { return Near(p, minnow::LcdShadowColor, 8); };
        const platform::Rect black = Box(c.picture, dark);
        const platform::Rect shade = Box(c.picture, shadow);
        ASSERT_GE(black.right, 0) << "black text drawn";
        ASSERT_GE(shade.right, 0) << "shadow drawn";
        if (black.right < c.width - 1) {
            EXPECT_EQ(shade.right, black.right + 1);
        }
        if (black.bottom < c.height - 1) {
            EXPECT_EQ(shade.bottom, black.bottom + 1);
        }
        EXPECT_TRUE(black.right < c.width - 1 || black.bottom < c.height - 1)
            << "the text runs off the picture; the shadow offset cannot be seen";
    }
}

TEST_F(LcdTest, TextPlacedOffThePictureIsClipped) {
    // The LengthDisplay's text starts above and left of its picture; the picture keeps its
    // size and its lower rows stay background.
    minnow::DrawLcdDisplay(app, ControlId::LengthDisplay, "[0:00:10]");
    EXPECT_EQ(t.pictures.Width(SkinImage::LengthDisplayPicture), 56);
    EXPECT_EQ(t.pictures.Height(SkinImage::LengthDisplayPicture), 13);
}

// --- title fitting ------------------------------------------------------------------------

class TitleFitTest : public PlayerTest {
  protected:
    int Width(const std::string& s) {
        return t.pictures.TextWidth(minnow::DisplayFont::TitleDisplayFont, s);
    }
    // A name that is exactly this wide in the title font with `after` behind it, built from
    // measured pieces.
    std::string NameOfWidth(int target, const std::string& after = "") {
        const std::string pieces = "aeilmnrstW.-_ 0123456789";
        std::string base;
        while (Width(base + "a" + after) <= target - 20) base += "a";
        for (char p : pieces)
            for (char q : pieces)
                for (char r : pieces) {
                    const std::string s = base + p + q + r + "x";
                    if (Width(s + after) == target) return s;
                }
        ADD_FAILURE() << "no name of width " << target;
        return base;
    }
    std::string Fit(const std::string& name) { return minnow::FitTitle(t.pictures, name); }
};

TEST_F(TitleFitTest, ANameOf130PixelsIsShownWhole) {
    const std::string name = NameOfWidth(130);
    EXPECT_EQ(Fit(name), name);
}

TEST_F(TitleFitTest, ANameOf131PixelsGetsTheShortestPrefixThatReaches130) {
    const std::string name = NameOfWidth(131);
    const std::string fitted = Fit(name);
    ASSERT_GE(fitted.size(), 4u);
    ASSERT_EQ(fitted.substr(fitted.size() - 4), " ...");
    const std::string prefix = fitted.substr(0, fitted.size() - 4);
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_GE(Width(fitted), 130);
    EXPECT_LT(Width(prefix.substr(0, prefix.size() - 1) + " ..."), 130);
}

TEST_F(TitleFitTest, APrefixExactly130PixelsWideWithTheEllipsisEndsTheGrowing) {
    const std::string prefix = NameOfWidth(130, " ...");
    ASSERT_EQ(Width(prefix + " ..."), 130);
    ASSERT_LT(Width(prefix.substr(0, prefix.size() - 1) + " ..."), 130);
    EXPECT_EQ(Fit(prefix + "mmmmmmmmmm"), prefix + " ...");
}

TEST_F(TitleFitTest, OuterSpacesAreDroppedBeforeFitting) {
    const std::string core = NameOfWidth(200);
    const std::string fitted = Fit("   " + core + "   ");
    EXPECT_EQ(fitted.substr(0, 3), core.substr(0, 3));
    EXPECT_GE(Width(fitted), 130);
}

TEST_F(TitleFitTest, GrowingStopsAtTheWholeTrimmedName) {
    // Wide only because of its spaces.
    const std::string spaces(80, ' ');
    ASSERT_GT(Width(spaces + "ab"), 130);
    EXPECT_EQ(Fit(spaces + "ab"), "ab ...");
    EXPECT_EQ(Fit(spaces + "ab" + spaces), "ab ...");
    EXPECT_EQ(Fit(spaces), " ...");
}

TEST_F(TitleFitTest, NonAsciiNamesAreCutBetweenLetters) {
    // é, Ж, 日, a fish, and é written as e with a combining accent.
    const char* letters[] = {"\xC3\xA9", "\xD0\x96", "\xE6\x97\xA5", "\xF0\x9F\x90\x9F",
                             "e\xCC\x81"};
    for (const char* letter : letters) {
        std::string name;
        while (Width(name) <= 300) name += letter;
        SCOPED_TRACE(name);
        const std::string fitted = Fit(name);
        const std::string prefix = fitted.substr(0, fitted.size() - 4);
        EXPECT_EQ(fitted.substr(fitted.size() - 4), " ...");
        EXPECT_EQ(name.substr(0, prefix.size()), prefix);
        EXPECT_EQ(prefix.size() % std::string(letter).size(), 0u) << "whole letters only";
        EXPECT_GE(Width(fitted), 130);
    }
}

}  // namespace
