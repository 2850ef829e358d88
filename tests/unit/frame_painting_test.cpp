#include "video/frame_painting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "video/convolution.h"
#include "video_fixture.h"

namespace {

using namespace videotest;
using platform::Colour;

constexpr Colour Fill = minnow::Rgb(57, 139, 167);
constexpr Colour RibLight = minnow::Rgb(115, 174, 193);
constexpr Colour RibMiddle = minnow::Rgb(62, 151, 181);
constexpr Colour RibDark = minnow::Rgb(42, 100, 119);
constexpr Colour BevelDark = minnow::Rgb(19, 73, 94);
constexpr Colour Field = minnow::Rgb(0, 0, 0);
constexpr Colour Yellow = minnow::Rgb(255, 211, 80);
constexpr platform::FontNumber Font = minnow::DisplayFont::FrameTitleFont;

class FramePainting : public VideoFixture {
  protected:
    // The state a size event leaves before it paints.
    platform::PictureNumber Paint(int w, int h) {
        app.video.width = w, app.video.height = h;
        t.windows.MoveControl(VideoArea, 4, 15, w - 8, h - 19);
        return minnow::PaintFramePicture(app);
    }
    Colour At(int x, int y) { return t.pictures.PixelAt(FramePicture, x, y); }
    std::string Title(int w) {
        return minnow::FrameTitle(t.pictures, app.media.mediaFileName, app.media.lengthText, w);
    }
    int Width(const std::string& text) { return t.pictures.TextWidth(Font, text); }
};

class FramePixels : public FramePainting,
                    public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FramePixels, BevelRibsFieldAndCloseButtonSitWhereTheFrameNeedsThem) {
    const auto [w, h] = GetParam();
    ASSERT_EQ(Paint(w, h), FramePicture);
    ASSERT_EQ(t.pictures.Width(FramePicture), w);
    ASSERT_EQ(t.pictures.Height(FramePicture), h);

    // Bevel: light top and left, dark bottom and right drawn last.
    EXPECT_EQ(At(0, 0), RibLight);
    EXPECT_EQ(At(w - 1, 0), BevelDark);
    EXPECT_EQ(At(0, h - 1), BevelDark);
    EXPECT_EQ(At(w - 1, h - 1), BevelDark);
    EXPECT_EQ(At(1, 0), RibLight);
    EXPECT_EQ(At(w - 2, 0), RibLight);
    EXPECT_EQ(At(0, h / 2), RibLight);
    EXPECT_EQ(At(w - 1, h / 2), BevelDark);
    EXPECT_EQ(At(w / 2, h - 1), BevelDark);

    // Ribs on rows 4..12 from x = 4; the strip around them in fill.
    const Colour ribs[9] = {RibLight, RibMiddle, RibDark,   RibLight, RibMiddle,
                            RibDark,  RibLight,  RibMiddle, RibDark};
    for (int y = 4; y <= 12; ++y) {
        EXPECT_EQ(At(4, y), ribs[y - 4]) << "row " << y;
        EXPECT_EQ(At(3, y), Fill) << "row " << y;
    }
    for (int y : {1, 2, 3, 13, 14}) EXPECT_EQ(At(4, y), Fill) << "row " << y;

    // The ribs end at x = W - 19, unless the title's cells lie over that end.
    const std::string title = Title(w);
    const int titleRight = w / 2 - Width(title) / 2 + 1 + Width(title);
    if (titleRight < w - 19) {
        EXPECT_EQ(At(w - 19, 4), RibLight);
        EXPECT_EQ(At(w - 19, 12), RibDark);
        EXPECT_EQ(At(w - 18, 4), Fill);
    }

    // Video field and the borders around it.
    for (auto [x, y] : {std::pair{4, 15}, {w - 5, 15}, {4, h - 5}, {w - 5, h - 5}}) {
        EXPECT_EQ(At(x, y), Field) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{3, 15},
                        {4, 14},
                        {w - 4, h - 5},
                        {w - 5, h - 4},
                        {1, h / 2},
                        {2, h / 2},
                        {w - 2, h / 2},
                        {w - 4, h / 2},
                        {w / 2, h - 2}}) {
        EXPECT_EQ(At(x, y), Fill) << x << "," << y;
    }

    const auto& close = Close();
    EXPECT_EQ(std::make_pair(close.x, close.y), std::make_pair(w - 13, 4));
    EXPECT_EQ(std::make_pair(close.width, close.height), std::make_pair(9, 9));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FramePixels,
                         testing::Values(std::pair{90, 60}, std::pair{170, 60},
                                         std::pair{800, 300}));

std::set<std::pair<int, int>> PixelsOf(const platform::PictureStore& pictures,
                                       platform::PictureNumber p, Colour colour) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < pictures.Height(p); ++y) {
        for (int x = 0; x < pictures.Width(p); ++x) {
            if (pictures.PixelAt(p, x, y) == colour) found.insert({x, y});
        }
    }
    return found;
}

TEST_F(FramePainting, ShortTitleIsCentredWithItsLettersAtRowOne) {
    const int w = 800;
    ASSERT_EQ(Paint(w, 300), FramePicture);
    const std::string title = Title(w);
    ASSERT_EQ(title, "  MOVIE.AVI  [0:01:40] ");
    const int x0 = w / 2 - Width(title) / 2;

    // The same letters drawn alone at (2, 2) give the pattern the frame must show at (x0, 1).
    const platform::PictureNumber alone{900};
    ASSERT_TRUE(t.pictures.Create(alone, Width(title) + 4, 30));
    t.pictures.DrawText(alone, 2, 2, title, Font, Yellow);
    std::set<std::pair<int, int>> expected;
    for (auto [x, y] : PixelsOf(t.pictures, alone, Yellow))
        expected.insert({x - 2 + x0, y - 2 + 1});
    ASSERT_FALSE(expected.empty());

    std::set<std::pair<int, int>> shown;
    for (auto [x, y] : PixelsOf(t.pictures, FramePicture, Yellow)) {
        if (y < 15) shown.insert({x, y});
    }
    EXPECT_EQ(shown, expected);

    // The opaque first copy clears the ribs behind the leading spaces (its cell runs from
    // row 2 for the font's height, here at least 9 rows); black outlines the letters.
    for (int y = 4; y <= 10; ++y) EXPECT_EQ(At(x0 + 2, y), Fill) << "row " << y;
    for (auto [x, y] : expected) {
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const Colour c = At(x + dx, y + dy);
            EXPECT_TRUE(c == Yellow || c != Fill) << "unoutlined at " << x + dx << "," << y + dy;
        }
    }
}

TEST_F(FramePainting, NarrowWindowsShowTheFirstLetterOnly) {
    // Limits of -80 and 0: the shortest beginning is one character.
    EXPECT_EQ(Title(90), "  M ...  ");
    EXPECT_EQ(Title(170), "  M ...  ");
    app.media.mediaFileName = "été.avi";
    EXPECT_EQ(Title(90), "  É ...  ");
}

TEST_F(FramePainting, TitleExactlyAtTheLimitStaysWholeAndOnePixelOverIsFitted) {
    app.media.mediaFileName = "A rather long name of a medium.avi";
    const std::string whole = "  A RATHER LONG NAME OF A MEDIUM.AVI  [0:01:40] ";
    const int atLimit = Width(whole) + 170;
    EXPECT_EQ(Title(atLimit), whole);

    const int limit = atLimit - 1 - 170;
    const std::string fitted = Title(atLimit - 1);
    ASSERT_NE(fitted, whole);
    ASSERT_GE(fitted.size(), 8u);
    EXPECT_EQ(fitted.substr(0, 2), "  ");
    EXPECT_EQ(fitted.substr(fitted.size() - 6), " ...  ");
    EXPECT_GE(Width(fitted), limit);
    // The shortest such beginning: one character less stays below the limit.
    const std::string kept = fitted.substr(2, fitted.size() - 8);
    EXPECT_EQ(whole.find(kept), 2u);
    EXPECT_LT(Width("  " + kept.substr(0, kept.size() - 1) + " ...  "), limit);
}

TEST_F(FramePainting, FittingStopsAtTheWholeTrimmedTitle) {
    // Leading spaces count in the whole title but not in its trimmed form, which decorated
    // can stay narrower than the limit.
    app.media.mediaFileName = std::string(60, ' ') + "x";
    const std::string whole = "  " + std::string(60, ' ') + "X  [0:01:40] ";
    const int w = Width(whole) + 169;
    EXPECT_EQ(Title(w), "  X  [0:01:40] ...  ");
}

TEST_F(FramePainting, FittingCountsCharactersNotBytes) {
    app.media.mediaFileName = "ÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀÀ.avi";
    for (int w = 171; w < 300; w += 7) {
        const std::string fitted = Title(w);
        const std::string kept = fitted.substr(2, fitted.size() - 8);
        ASSERT_EQ(kept.size() % 2, 0u) << "split letter at width " << w << ": " << fitted;
    }
}

TEST_F(FramePainting, FittingKeepsCombiningMarksWithTheirLetter) {
    // é written as e with a combining accent: the cut falls between letters, as on the LCD.
    const std::string letter = "E\xCC\x81";
    std::string name;
    for (int i = 0; i < 40; ++i) name += "e\xCC\x81";
    app.media.mediaFileName = name + ".avi";
    std::string upperName;
    for (int i = 0; i < 40; ++i) upperName += letter;
    for (int w = 171; w < 300; w += 3) {
        const std::string fitted = Title(w);
        ASSERT_EQ(fitted.substr(fitted.size() - 6), " ...  ") << w;
        const std::string kept = fitted.substr(2, fitted.size() - 8);
        ASSERT_EQ(upperName.find(kept), 0u) << w << ": " << fitted;
        EXPECT_EQ(kept.size() % letter.size(), 0u)
            << "split letter at width " << w << ": " << fitted;
    }
}

struct UpperCase {
    const char* in;
    const char* out;
};

class TitleUpperCase : public testing::TestWithParam<UpperCase> {};

TEST_P(TitleUpperCase, RaisesOnlyAsciiAndLatin1SmallLetters) {
    EXPECT_EQ(minnow::FrameTitleUpperCase(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TitleUpperCase,
    testing::Values(UpperCase{"abcxyz", "ABCXYZ"},
                    UpperCase{"ABC 09 [0:01:40]", "ABC 09 [0:01:40]"}, UpperCase{"à", "À"},
                    UpperCase{"é", "É"}, UpperCase{"ñ", "Ñ"}, UpperCase{"ö", "Ö"},
                    UpperCase{"ø", "Ø"}, UpperCase{"þ", "Þ"},
                    UpperCase{"÷", "÷"},  // the division sign has no capital
                    UpperCase{"ÿ", "ÿ"},  // its capital is not Latin-1
                    UpperCase{"ß", "ß"}, UpperCase{"×", "×"}, UpperCase{"µ", "µ"},
                    UpperCase{"Ā ā", "Ā ā"}, UpperCase{"д", "д"}, UpperCase{"€", "€"},
                    UpperCase{"日本.avi", "日本.AVI"}, UpperCase{"café ñoño.mpg", "CAFÉ ÑOÑO.MPG"},
                    UpperCase{"\xC3", "\xC3"},  // cut short
                    UpperCase{"\xC3"
                              "a",
                              "\xC3"
                              "A"},  // a stray lead byte hides nothing
                    UpperCase{"\xA0\xE0z", "\xA0\xE0Z"}));

TEST_F(FramePainting, InstallsANewBackgroundAndFreesTheOneItReplaces) {
    app.video.width = 300, app.video.height = 200;
    t.windows.MoveControl(VideoArea, 4, 15, 292, 181);
    minnow::PaintVideoFrame(app);
    const platform::BrushId first = VideoWin().background;
    EXPECT_NE(first, app.brushes.videoBack);
    EXPECT_EQ(first, app.brushes.videoCurrent);
    EXPECT_TRUE(t.pictures.BrushExists(app.brushes.videoBack));
    EXPECT_EQ(t.windows.log.back(), "RedrawWindow 21");
    // The background is the softened copy; FramePicture itself stays unsoftened.
    EXPECT_EQ(At(0, 0), RibLight);
    const platform::PictureNumber softened =
        minnow::ApplyConvolution(t.pictures, FramePicture, minnow::SofteningKernel);
    ASSERT_EQ(t.pictures.BrushSize(first), (platform::Size{300, 200}));
    EXPECT_NE(t.pictures.BrushPixelAt(first, 0, 0), RibLight);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(t.pictures.BrushPixelAt(first, x, y), t.pictures.PixelAt(softened, x, y))
                << x << "," << y;
        }
    }
    t.pictures.Free(softened);

    minnow::PaintVideoFrame(app);
    EXPECT_NE(VideoWin().background, first);
    EXPECT_FALSE(t.pictures.BrushExists(first));
    EXPECT_TRUE(t.pictures.BrushExists(VideoWin().background));
}

TEST_F(FramePainting, RepeatedResizingHoldsNoMorePicturesOrBrushes) {
    Resize(300, 200);
    const int brushes = t.pictures.BrushCount();
    for (int i = 0; i < 100; ++i) Resize(200 + i, 150 + (i % 7));
    EXPECT_EQ(t.pictures.BrushCount(), brushes);
    // Softened copies go once their brush exists.
    for (int n = 1000; n < 1200; ++n)
        EXPECT_FALSE(t.pictures.Exists(platform::PictureNumber{n})) << n;
}

TEST_F(FramePainting, APictureThatCannotBeMadeEndsTheProgramWithAMessage) {
    app.video.width = 200'000'000, app.video.height = 100'000;
    EXPECT_THROW(minnow::PaintVideoFrame(app), fakes::ProgramEnded);
    ASSERT_EQ(t.requesters.boxes.size(), 1u);
    EXPECT_EQ(t.requesters.boxes[0].caption, "Fatal redrawing error");
    EXPECT_EQ(t.requesters.boxes[0].text, "Can't redraw window. Application now will be closed.");
    EXPECT_EQ(t.requesters.boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_EQ(t.kernel.endCalls, 1);
}

}  // namespace
