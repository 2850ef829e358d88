// The stored skin pictures, brushes and display font: the formats the decoder accepts, the
// sizes and colours the controls rely on, and the face's copies of the controls' pictures.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "platform/picture_store.h"

namespace {

using platform::Colour;
using platform::PictureStore;
using Block = std::span<const std::uint8_t>;

constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) + 256u * static_cast<Colour>(g) + 65536u * static_cast<Colour>(b);
}
int Red(Colour c) { return static_cast<int>(c & 0xFF); }
int Green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
int Luma(Colour c) { return (299 * Red(c) + 587 * Green(c) + 114 * Blue(c)) / 1000; }

constexpr Colour LcdBack = Rgb(181, 204, 255);
constexpr Colour LcdShadow = Rgb(144, 174, 226);
constexpr Colour Black = Rgb(0, 0, 0);
constexpr Colour DarkTeal = Rgb(19, 70, 91);
constexpr Colour SeekPanel = Rgb(33, 112, 142);
constexpr Colour GrooveGrey = Rgb(169, 188, 195);

// The header fields of a PNG, read from its first chunk.
struct PngHeader {
    bool valid = false;
    int width = 0, height = 0, bitDepth = 0, colourType = 0, interlace = 0;
};

std::uint32_t BigEndian(Block b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

PngHeader ReadHeader(Block png) {
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngHeader h;
    if (png.size() < 33 || !std::equal(Signature, Signature + 8, png.begin())) return h;
    if (BigEndian(png, 8) != 13 || std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return h;
    h.valid = true;
    h.width = static_cast<int>(BigEndian(png, 16));
    h.height = static_cast<int>(BigEndian(png, 20));
    h.bitDepth = png[24];
    h.colourType = png[25];
    h.interlace = png[28];
    return h;
}

// The alpha samples of a PNG, decoded with libpng on its own (the picture store drops them).
std::vector<std::uint8_t> AlphaSamples(Block png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
    return alpha;
}

// --- every catalogue picture: format and size ---------------------------------------------

struct PictureCase {
    int number;
    int width, height;
    bool alpha;  // stored with an alpha channel (colour type 6), fully opaque
};

std::vector<PictureCase> Catalogue() {
    std::vector<PictureCase> cases;
    auto add = [&](int first, int last, int w, int h) {
        for (int n = first; n <= last; ++n) cases.push_back({n, w, h, n >= 35 && n <= 45});
    };
    add(6, 10, 63, 31);   // play key
    add(11, 19, 21, 21);  // stop, open, about
    add(20, 20, 308, 86);
    add(21, 21, 1, 1);
    add(23, 23, 132, 14);
    add(24, 24, 46, 13);
    add(25, 25, 82, 22);
    add(26, 28, 15, 15);  // volume up
    add(29, 31, 15, 17);  // mute
    add(32, 34, 15, 15);  // volume down
    add(35, 48, 11, 51);  // meter
    add(49, 57, 9, 9);    // title-strip buttons
    return cases;
}

class SkinPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(SkinPicture, IsAPngTheDecoderTakes) {
    const PictureCase& c = GetParam();
    const Block png = minnow::EmbeddedSkinPicture(c.number);
    ASSERT_FALSE(png.empty()) << "no stored picture " << c.number;
    const PngHeader h = ReadHeader(png);
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, c.alpha ? 6 : 2);
    EXPECT_EQ(h.interlace, 0);
    if (c.alpha) {
        const auto alpha = AlphaSamples(png);
        ASSERT_EQ(alpha.size(), static_cast<std::size_t>(c.width * c.height));
        EXPECT_TRUE(std::all_of(alpha.begin(), alpha.end(), [](auto a) { return a == 255; }));
    }
    PictureStore store;
    const platform::PictureNumber number{c.number};
    ASSERT_TRUE(store.LoadPng(number, png));
    EXPECT_EQ(store.Width(number), c.width);
    EXPECT_EQ(store.Height(number), c.height);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SkinPicture, testing::ValuesIn(Catalogue()),
                         [](const auto& info) {
                             return "Picture" + std::to_string(info.param.number);
                         });

TEST(SkinCatalogue, HoldsOneFilePerNumberAndNoneForTheRunTimeNumbers) {
    const auto names = minnow::EmbeddedFileNames();
    for (int n = 0; n <= 99; ++n) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d-", n);
        const auto count = std::count_if(names.begin(), names.end(), [&](const std::string& s) {
            return s.starts_with(prefix);
        });
        const bool stored = (n >= 6 && n <= 21) || (n >= 23 && n <= 57);
        EXPECT_EQ(count, stored ? 1 : 0) << "picture " << n;
    }
}

// --- colours the program relies on ------------------------------------------------------

class StoredPictures : public testing::Test {
  protected:
    // Decodes a stored file into the store under a number of its own.
    platform::PictureNumber Load(Block png) {
        const platform::PictureNumber number{next_++};
        EXPECT_TRUE(store_.LoadPng(number, png));
        return number;
    }
    platform::PictureNumber LoadPicture(int catalogueNumber) {
        return Load(minnow::EmbeddedSkinPicture(catalogueNumber));
    }
    platform::PictureNumber LoadFile(const char* name) { return Load(minnow::EmbeddedFile(name)); }

    // The colours of every pixel of a picture, row by row.
    std::vector<Colour> Pixels(platform::PictureNumber number) const {
        std::vector<Colour> out;
        for (int y = 0; y < store_.Height(number); ++y)
            for (int x = 0; x < store_.Width(number); ++x)
                out.push_back(store_.PixelAt(number, x, y));
        return out;
    }
    bool AllAre(platform::PictureNumber number, Colour c) const {
        const auto pixels = Pixels(number);
        return !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(), [&](Colour p) { return p == c; });
    }
    double MeanLuma(platform::PictureNumber number) const {
        const auto pixels = Pixels(number);
        double sum = 0;
        for (Colour p : pixels) sum += Luma(p);
        return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
    }

    PictureStore store_;
    int next_ = 1;
};

TEST_F(StoredPictures, PlainPicturesHaveTheirColours) {
    struct Case {
        int number;
        Colour colour;
    };
    for (const Case& c :
         {Case{21, Rgb(57, 139, 167)}, Case{23, LcdBack}, Case{24, LcdBack}, Case{25, LcdBack}}) {
        EXPECT_TRUE(AllAre(LoadPicture(c.number), c.colour)) << "picture " << c.number;
    }
}

TEST_F(StoredPictures, SeekChannelBrushIsSolidDarkTeal) {
    const platform::PictureNumber channel = LoadFile("brush-seek-channel.png");
    EXPECT_EQ(store_.Width(channel), 2);
    EXPECT_EQ(store_.Height(channel), 2);
    EXPECT_TRUE(AllAre(channel, DarkTeal));
}

TEST_F(StoredPictures, SeekBackBrushIsAPanelWithAnOutlinedGroove) {
    const platform::PictureNumber back = LoadFile("brush-seek-back.png");
    ASSERT_EQ(store_.Width(back), 308);
    ASSERT_EQ(store_.Height(back), 15);
    const Colour light = store_.PixelAt(back, 0, 5);
    const Colour dark = store_.PixelAt(back, 307, 5);
    EXPECT_GT(Luma(light), Luma(SeekPanel));
    EXPECT_LT(Luma(dark), Luma(SeekPanel));
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 308; ++x) {
            const bool groove = x >= 4 && x <= 303 && y >= 1 && y <= 11;
            const bool outline = groove && (x == 4 || x == 303 || y == 1 || y == 11);
            Colour expected = SeekPanel;
            if (outline)
                expected = GrooveGrey;
            else if (groove)
                expected = DarkTeal;
            else if (x == 0 && y < 14)
                expected = light;
            else if (x == 307 || y == 14)
                expected = dark;
            ASSERT_EQ(store_.PixelAt(back, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(StoredPictures, SeekThumbBrushIsShadedGreyRowByRow) {
    const platform::PictureNumber thumb = LoadFile("brush-seek-thumb.png");
    ASSERT_EQ(store_.Width(thumb), 3);
    ASSERT_EQ(store_.Height(thumb), 7);
    std::vector<Colour> rows;
    for (int y = 0; y < 7; ++y) {
        rows.push_back(store_.PixelAt(thumb, 0, y));
        for (int x = 1; x < 3; ++x) EXPECT_EQ(store_.PixelAt(thumb, x, y), rows[y]) << "row " << y;
        // Grey: the channels stay close together.
        EXPECT_LT(std::max({Red(rows[y]), Green(rows[y]), Blue(rows[y])}) -
                      std::min({Red(rows[y]), Green(rows[y]), Blue(rows[y])}),
                  40)
            << "row " << y;
    }
    EXPECT_LT(Luma(rows[0]), Luma(rows[1]));  // a darker top row, then a light one
    for (int y = 2; y < 7; ++y) {
        EXPECT_LT(Luma(rows[y]), Luma(rows[1])) << "row " << y;
        EXPECT_GT(Luma(rows[y]), Luma(rows[0])) << "row " << y;
    }
}

// --- the volume meter -------------------------------------------------------------------

// Lit segments are warm (orange to yellow); the unlit column is teal.
int WarmPixels(const std::vector<Colour>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](Colour p) {
        return Red(p) > 200 && Red(p) > Blue(p) + 40;
    }));
}

TEST_F(StoredPictures, MeterLightsMoreSegmentsFromTheBottomUp) {
    int previous = -1;
    int previousTop = 51;
    for (int n = 35; n <= 48; ++n) {
        const platform::PictureNumber picture = LoadPicture(n);
        const int warm = WarmPixels(Pixels(picture));
        int top = 51;  // the highest row with a lit pixel
        for (int y = 50; y >= 0; --y)
            for (int x = 0; x < 11; ++x)
                if (WarmPixels({store_.PixelAt(picture, x, y)})) top = y;
        if (n == 35) {
            EXPECT_EQ(warm, 0) << "nothing is lit at volume 0";
        } else {
            EXPECT_GT(warm, previous) << "picture " << n;
            EXPECT_LT(top, previousTop) << "picture " << n << " lights nothing above " << n - 1;
        }
        previous = warm;
        previousTop = top;
    }
    // The full meter ends in bright yellow at the top; the lowest segment is orange.
    const platform::PictureNumber full = LoadPicture(48);
    bool yellowTop = false;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 11; ++x) {
            const Colour p = store_.PixelAt(full, x, y);
            yellowTop |= Red(p) > 230 && Green(p) > 230 && Blue(p) < 130;
        }
    EXPECT_TRUE(yellowTop);
    const platform::PictureNumber one = LoadPicture(36);
    bool orange = false;
    for (int y = 40; y < 51; ++y)
        for (int x = 0; x < 11; ++x) {
            const Colour p = store_.PixelAt(one, x, y);
            orange |= Red(p) > 200 && Green(p) < 160 && Blue(p) < 80;
        }
    EXPECT_TRUE(orange);
}

// --- button looks -----------------------------------------------------------------------

TEST_F(StoredPictures, EveryButtonHasThreeDistinctLooksAndAPalerHover) {
    struct Looks {
        int normal, hover, pressed;
    };
    const Looks buttons[] = {
        {7, 6, 10},   {10, 9, 8},   {11, 12, 13}, {14, 15, 16}, {17, 18, 19}, {26, 28, 27},
        {29, 30, 31}, {32, 34, 33}, {49, 51, 50}, {52, 54, 53}, {55, 57, 56},
    };
    for (const Looks& b : buttons) {
        const platform::PictureNumber normal = LoadPicture(b.normal);
        const platform::PictureNumber hover = LoadPicture(b.hover);
        const platform::PictureNumber pressed = LoadPicture(b.pressed);
        SCOPED_TRACE("normal picture " + std::to_string(b.normal));
        EXPECT_NE(Pixels(normal), Pixels(hover));
        if (b.pressed != b.normal) {
            EXPECT_NE(Pixels(normal), Pixels(pressed));
            EXPECT_NE(Pixels(hover), Pixels(pressed));
        }
        EXPECT_GT(MeanLuma(hover), MeanLuma(normal));
    }
}

// --- the face ---------------------------------------------------------------------------

class Face : public StoredPictures {
  protected:
    void SetUp() override { face_ = LoadPicture(20); }
    platform::PictureNumber face_{};
};

TEST_F(Face, CarriesEveryControlsNormalPictureAtItsPlace) {
    struct Copy {
        int picture, x, y;
    };
    const Copy copies[] = {{26, 4, 15},  {29, 4, 33},   {32, 4, 53},   {48, 23, 16},
                           {7, 241, 15}, {14, 241, 47}, {11, 262, 47}, {17, 283, 47},
                           {52, 275, 4}, {49, 285, 4},  {55, 295, 4}};
    for (const Copy& c : copies) {
        const platform::PictureNumber picture = LoadPicture(c.picture);
        int differing = 0;
        for (int y = 0; y < store_.Height(picture); ++y)
            for (int x = 0; x < store_.Width(picture); ++x)
                differing +=
                    store_.PixelAt(face_, c.x + x, c.y + y) != store_.PixelAt(picture, x, y);
        EXPECT_EQ(differing, 0) << "picture " << c.picture << " at " << c.x << "," << c.y;
    }
}

TEST_F(Face, LcdPanelIsSplitIntoTextAndMascotParts) {
    // A one-pixel teal line.
    const Colour divider = store_.PixelAt(face_, 180, 17);
    EXPECT_GT(Blue(divider), Red(divider) + 40);
    EXPECT_GT(Green(divider), Red(divider) + 40);
    EXPECT_LT(Luma(divider), Luma(LcdBack) - 40);
    for (int y = 17; y <= 66; ++y) EXPECT_EQ(store_.PixelAt(face_, 180, y), divider) << y;
    EXPECT_NE(store_.PixelAt(face_, 179, 40), divider);
    EXPECT_NE(store_.PixelAt(face_, 181, 40), divider);
    // The text part is LCD colour where nothing is written: its corners and the strips
    // between the three displays.
    for (auto [x, y] : {std::pair{41, 17}, std::pair{179, 17}, std::pair{41, 66},
                        std::pair{179, 66}, std::pair{110, 20}, std::pair{110, 50}}) {
        EXPECT_EQ(store_.PixelAt(face_, x, y), LcdBack) << x << "," << y;
    }
    // Outside the panel the face is not LCD colour.
    for (auto [x, y] :
         {std::pair{40, 40}, std::pair{237, 40}, std::pair{120, 16}, std::pair{120, 67}}) {
        EXPECT_NE(store_.PixelAt(face_, x, y), LcdBack) << x << "," << y;
    }
}

TEST_F(Face, ShowsTheIdleTextsInTheirDisplaysPlaces) {
    struct Place {
        const char* what;
        int x, y, w, h;
    };
    for (const Place& p : {Place{"position", 44, 27, 75, 22}, Place{"length", 120, 36, 56, 13},
                           Place{"title", 45, 53, 132, 14}}) {
        int black = 0, shadow = 0;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) {
                black += store_.PixelAt(face_, x, y) == Black;
                shadow += store_.PixelAt(face_, x, y) == LcdShadow;
            }
        EXPECT_GT(black, 20) << p.what;
        EXPECT_GT(shadow, 10) << p.what;
    }
}

TEST_F(Face, SeekBarAreaIsTheBackBrushWithTheThumbAtTheLeft) {
    const platform::PictureNumber back = LoadFile("brush-seek-back.png");
    const platform::PictureNumber thumb = LoadFile("brush-seek-thumb.png");
    // Right of the thumb the bar is its back brush (the channel is the groove's own colour),
    // but for the tick mark at the right end.
    for (int y = 0; y < 15; ++y)
        for (int x = 16; x < 308; ++x) {
            if (x == 298 && y >= 12) continue;
            ASSERT_EQ(store_.PixelAt(face_, x, 71 + y), store_.PixelAt(back, x, y))
                << x << "," << y;
        }
    // Somewhere at the left end, a column shows the thumb pattern from top to bottom.
    bool found = false;
    for (int x = 4; x < 16 && !found; ++x)
        for (int top = 71; top + 7 <= 86 && !found; ++top) {
            bool match = true;
            for (int row = 0; row < 7; ++row)
                match &= store_.PixelAt(face_, x, top + row) == store_.PixelAt(thumb, 0, row);
            found = match;
        }
    EXPECT_TRUE(found);
}

// --- the display font -------------------------------------------------------------------

TEST(DisplayFontBlock, IsATrueTypeFilePaddedToWholeWords) {
    const Block font = minnow::EmbeddedFile("digiface.ttf");
    ASSERT_GE(font.size(), 12u);
    EXPECT_EQ(BigEndian(font, 0), 0x00010000u);
    EXPECT_EQ(font.size() % 4, 0u);
}

// Registered with the toolkit, the face's digits share one advance, and the widest times
// fit the displays that draw them at their offsets (a substituted face would not).
TEST(DisplayFontBlock, DigitsAreTabularAndTimesFitTheirDisplays) {
    const Block font = minnow::EmbeddedFile("digiface.ttf");
    const auto path = std::filesystem::temp_directory_path() /
                      ("minnow-skin-test-" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(font.size()));
    ASSERT_TRUE(PictureStore::RegisterFontFile(path.string()));
    PictureStore store;
    constexpr platform::FontNumber LengthFont{1}, PositionFont{2};
    store.CreateFont(LengthFont, "Digiface", 15, true);
    store.CreateFont(PositionFont, "Digiface", 27, false);
    for (platform::FontNumber font_number : {LengthFont, PositionFont}) {
        const int zero = store.TextWidth(font_number, "0");
        EXPECT_GT(zero, 0);
        for (char d = '1'; d <= '9'; ++d)
            EXPECT_EQ(store.TextWidth(font_number, std::string(1, d)), zero) << d;
    }
    // The length text starts at x -1 with its shadow at x 0 in 56 pixels; the position text
    // starts at x 0 with its shadow at x 1 in 75 pixels.
    EXPECT_LE(store.TextWidth(LengthFont, "[8:88:88]"), 56);
    EXPECT_LE(store.TextWidth(PositionFont, "8:88:88"), 74);
    std::filesystem::remove(path);
}

}  // namespace
