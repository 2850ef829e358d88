// The real picture store: PNG decoding, drawing exactness, pixel arrays, brushes and text.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_factory.h"
#include "platform/picture_store.h"

namespace {

using platform::Colour;
using platform::PictureStore;

constexpr platform::PictureNumber P(int number) { return platform::PictureNumber{number}; }
constexpr platform::FontNumber F(int number) { return platform::FontNumber{number}; }

constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) + 256u * static_cast<Colour>(g) + 65536u * static_cast<Colour>(b);
}

constexpr Colour White = Rgb(255, 255, 255);
constexpr Colour Red = Rgb(255, 0, 0);

// A PNG in memory, 8-bit truecolour; `pixels` holds width * height * channels bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, bool alpha,
                                    const std::vector<std::uint8_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// A 2 x 2 picture: red, green / blue, white.
std::vector<std::uint8_t> SmallRgbPng() {
    return EncodePng(2, 2, false, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
}

// Every pixel of a picture, row by row from the top.
std::vector<Colour> Pixels(const PictureStore& store, platform::PictureNumber number) {
    std::vector<Colour> out;
    for (int y = 0; y < store.Height(number); ++y)
        for (int x = 0; x < store.Width(number); ++x) out.push_back(store.PixelAt(number, x, y));
    return out;
}

// The set of pixels of a picture that differ from `background`.
std::set<std::pair<int, int>> Marked(const PictureStore& store, platform::PictureNumber number,
                                     Colour background) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < store.Height(number); ++y)
        for (int x = 0; x < store.Width(number); ++x)
            if (store.PixelAt(number, x, y) != background) out.insert({x, y});
    return out;
}

class PictureStoreTest : public testing::Test {
  protected:
    // A 10 x 8 white canvas under number 1.
    void SetUp() override {
        ASSERT_TRUE(store.Create(P(1), 10, 8));
        store.FillRect(P(1), 0, 0, 10, 8, White);
    }
    PictureStore store;
};

// --- PNG decoding ----------------------------------------------------------------------

TEST_F(PictureStoreTest, LoadPngDecodesTruecolourWithAndWithoutAlpha) {
    ASSERT_TRUE(store.LoadPng(P(2), SmallRgbPng()));
    EXPECT_EQ(store.Width(P(2)), 2);
    EXPECT_EQ(store.Height(P(2)), 2);
    EXPECT_EQ(Pixels(store, P(2)),
              (std::vector<Colour>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), White}));

    // Opaque alpha keeps the colours; partial alpha is composited onto black.
    const auto rgba = EncodePng(3, 1, true, {10, 20, 30, 255, 200, 100, 50, 128, 9, 9, 9, 0});
    ASSERT_TRUE(store.LoadPng(P(3), rgba));
    EXPECT_EQ(Pixels(store, P(3)), (std::vector<Colour>{Rgb(10, 20, 30), Rgb(100, 50, 25), 0}));
}

TEST_F(PictureStoreTest, LoadPngRejectsBadDataAndKeepsThePicture) {
    const auto good = SmallRgbPng();
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> noSignature = good;
    noSignature[1] = 'X';
    std::vector<std::uint8_t> badHeader = good;
    badHeader[16] = 0x7F;  // width's high byte: far beyond what the image data holds
    std::vector<std::uint8_t> random(200);
    std::srand(7);
    for (auto& b : random) b = static_cast<std::uint8_t>(std::rand());

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"truncated", truncated},
        {"wrong signature", noSignature},
        {"corrupt header", badHeader},
        {"random bytes", random},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(store.LoadPng(P(1), data));
        EXPECT_EQ(store.Width(P(1)), 10);
        EXPECT_EQ(store.PixelAt(P(1), 0, 0), White);
        EXPECT_FALSE(store.LoadPng(P(50), data));
        EXPECT_FALSE(store.Exists(P(50)));
    }
}

TEST_F(PictureStoreTest, LoadPngReplacesAnEarlierPicture) {
    ASSERT_TRUE(store.LoadPng(P(1), SmallRgbPng()));
    EXPECT_EQ(store.Width(P(1)), 2);
    EXPECT_EQ(store.Height(P(1)), 2);
    EXPECT_EQ(store.PixelAt(P(1), 1, 1), White);
    EXPECT_EQ(store.PixelAt(P(1), 0, 0), Rgb(255, 0, 0));
}

// --- pictures --------------------------------------------------------------------------

TEST_F(PictureStoreTest, CreateResizeAndFree) {
    ASSERT_TRUE(store.Create(P(2), 3, 2));
    EXPECT_EQ(Pixels(store, P(2)), std::vector<Colour>(6, 0));

    // Resize keeps what fits, new pixels are black.
    store.FillRect(P(1), 0, 0, 10, 8, Red);
    ASSERT_TRUE(store.Resize(P(1), 12, 2));
    EXPECT_EQ(store.Width(P(1)), 12);
    EXPECT_EQ(store.Height(P(1)), 2);
    EXPECT_EQ(store.PixelAt(P(1), 9, 1), Red);
    EXPECT_EQ(store.PixelAt(P(1), 10, 0), 0u);

    EXPECT_FALSE(store.Create(P(3), 0, 5));
    EXPECT_FALSE(store.Exists(P(3)));
    EXPECT_FALSE(store.Resize(P(1), -1, 4));
    EXPECT_EQ(store.Width(P(1)), 12);
    EXPECT_FALSE(store.Resize(P(99), 4, 4));

    store.Free(P(1));
    EXPECT_FALSE(store.Exists(P(1)));
    EXPECT_EQ(store.Width(P(1)), 0);
}

TEST_F(PictureStoreTest, NewNumberSkipsTakenNumbers) {
    ASSERT_TRUE(store.Create(P(1000), 1, 1));
    const platform::PictureNumber a = store.NewNumber();
    const platform::PictureNumber b = store.NewNumber();
    EXPECT_GE(a, P(1000));
    EXPECT_NE(a, P(1000));
    EXPECT_NE(a, b);
    EXPECT_FALSE(store.Exists(a));
}

TEST_F(PictureStoreTest, UnknownNumbersAreIgnored) {
    constexpr platform::PictureNumber absent{77};
    store.FillRect(absent, 0, 0, 5, 5, Red);
    store.Line(absent, 0, 0, 5, 5, Red);
    store.DrawText(absent, 0, 0, "x", F(0), Red, White);
    store.WriteBgrx(absent, {1, 2, 3});
    store.Free(absent);
    EXPECT_EQ(store.PixelAt(absent, 0, 0), 0u);
    EXPECT_TRUE(store.ReadBgrx(absent).empty());
    EXPECT_EQ(store.NativeImage(absent), nullptr);
    EXPECT_EQ(store.MakePatternBrush(absent), platform::NoBrush);
    EXPECT_EQ(store.PixelAt(P(1), 10, 0), 0u);  // outside a picture
    EXPECT_EQ(store.PixelAt(P(1), -1, 0), 0u);
}

// --- rectangles and lines --------------------------------------------------------------

struct ShapeCase {
    const char* name;
    int x, y, a, b;                        // FillRect: w, h; Line: dx, dy
    std::set<std::pair<int, int>> pixels;  // what must be drawn on the 10 x 8 canvas
};

std::set<std::pair<int, int>> Block(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.insert({x, y});
    return out;
}

TEST_F(PictureStoreTest, FillRectCoversExactlyItsPixelsClipped) {
    const std::vector<ShapeCase> cases = {
        {"inside", 2, 3, 3, 2, Block(2, 3, 4, 4)},
        {"one pixel", 9, 7, 1, 1, {{9, 7}}},
        {"clipped top left", -2, -1, 4, 3, Block(0, 0, 1, 1)},
        {"clipped bottom right", 8, 6, 50, 50, Block(8, 6, 9, 7)},
        {"whole and more", -5, -5, 100, 100, Block(0, 0, 9, 7)},
        {"zero width", 3, 3, 0, 4, {}},
        {"negative height", 3, 3, 2, -4, {}},
        {"outside", 10, 0, 3, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.FillRect(P(1), 0, 0, 10, 8, White);
        store.FillRect(P(1), c.x, c.y, c.a, c.b, Red);
        EXPECT_EQ(Marked(store, P(1), White), c.pixels);
        for (const auto& [x, y] : c.pixels) EXPECT_EQ(store.PixelAt(P(1), x, y), Red);
    }
}

TEST_F(PictureStoreTest, LineLeavesOutItsEndPoint) {
    const std::vector<ShapeCase> cases = {
        {"right", 1, 2, 4, 0, Block(1, 2, 4, 2)},
        {"left", 5, 2, -4, 0, Block(2, 2, 5, 2)},
        {"down", 3, 0, 0, 5, Block(3, 0, 3, 4)},
        {"up", 3, 7, 0, -3, Block(3, 5, 3, 7)},
        {"one pixel", 6, 6, 1, 0, {{6, 6}}},
        {"no length", 6, 6, 0, 0, {}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", 4, 0, -3, 3, {{4, 0}, {3, 1}, {2, 2}}},
        {"shallow, ties stay on the row", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"clipped start", -3, 1, 5, 0, Block(0, 1, 1, 1)},
        {"across the picture", -5, 4, 30, 0, Block(0, 4, 9, 4)},
        {"outside", 0, 9, 10, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.FillRect(P(1), 0, 0, 10, 8, White);
        store.Line(P(1), c.x, c.y, c.a, c.b, Red);
        EXPECT_EQ(Marked(store, P(1), White), c.pixels);
    }
}

// --- pixel arrays ----------------------------------------------------------------------

TEST_F(PictureStoreTest, BgrxRowsRunBottomUp) {
    ASSERT_TRUE(store.Create(P(2), 2, 2));
    store.FillRect(P(2), 0, 0, 1, 1, Rgb(1, 2, 3));  // top left
    store.FillRect(P(2), 1, 1, 1, 1, Rgb(4, 5, 6));  // bottom right
    const auto cells = store.ReadBgrx(P(2));
    ASSERT_EQ(cells.size(), 4u);
    // Row 0 is the bottom row; byte 0 blue, 1 green, 2 red, 3 zero.
    EXPECT_EQ(cells[0], 0u);
    EXPECT_EQ(cells[1], 0x00040506u);
    EXPECT_EQ(cells[2], 0x00010203u);
    EXPECT_EQ(cells[3], 0u);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &cells[1], 4);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[3], 0);
}

TEST_F(PictureStoreTest, BgrxWriteRoundTripsAndChecksTheSize) {
    std::vector<std::uint32_t> cells(80);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint32_t>(i * 3001);
    store.WriteBgrx(P(1), cells);
    EXPECT_EQ(store.ReadBgrx(P(1)), cells);
    EXPECT_EQ(store.PixelAt(P(1), 0, 7), Rgb(0, 0, 0));  // cell 0
    EXPECT_EQ(store.PixelAt(P(1), 1, 7), Rgb((3001 >> 16) & 255, (3001 >> 8) & 255, 3001 & 255));

    // Byte 3 carries nothing into the picture.
    cells.assign(80, 0xFF102030u);
    store.WriteBgrx(P(1), cells);
    EXPECT_EQ(store.ReadBgrx(P(1)), std::vector<std::uint32_t>(80, 0x00102030u));

    store.WriteBgrx(P(1), std::vector<std::uint32_t>(79, 0));
    store.WriteBgrx(P(1), std::vector<std::uint32_t>(81, 0));
    EXPECT_EQ(store.PixelAt(P(1), 0, 0), Rgb(0x10, 0x20, 0x30));
}

// --- brushes ---------------------------------------------------------------------------

TEST_F(PictureStoreTest, BrushKeepsItsOwnCopyOfThePattern) {
    // As at start-up: picture 0 reloaded right after each brush is made.
    ASSERT_TRUE(store.Create(P(0), 3, 7));
    store.FillRect(P(0), 0, 0, 3, 7, Rgb(9, 8, 7));
    const auto thumb = store.MakePatternBrush(P(0));
    ASSERT_TRUE(store.LoadPng(P(0), SmallRgbPng()));
    const auto channel = store.MakePatternBrush(P(0));
    store.FillRect(P(0), 0, 0, 2, 2, Red);
    store.Free(P(0));

    ASSERT_NE(thumb, platform::NoBrush);
    ASSERT_NE(channel, thumb);
    EXPECT_EQ(store.BrushSize(thumb), (platform::Size{3, 7}));
    EXPECT_EQ(store.BrushPixelAt(thumb, 2, 6), Rgb(9, 8, 7));
    EXPECT_EQ(store.BrushSize(channel), (platform::Size{2, 2}));
    EXPECT_EQ(store.BrushPixelAt(channel, 1, 0), Rgb(0, 255, 0));
    EXPECT_NE(store.NativeBrushImage(thumb), nullptr);
    EXPECT_EQ(store.BrushCount(), 2);
}

TEST_F(PictureStoreTest, BrushSerialChangesWithEveryBrushMade) {
    const auto a = store.MakePatternBrush(P(1));
    const auto b = store.MakePatternBrush(P(1));
    EXPECT_NE(store.BrushSerial(a), 0u);
    EXPECT_NE(store.BrushSerial(a), store.BrushSerial(b));
    store.FreeBrush(a);
    EXPECT_FALSE(store.BrushExists(a));
    EXPECT_EQ(store.BrushSerial(a), 0u);
    const auto c = store.MakePatternBrush(P(1));
    EXPECT_NE(store.BrushSerial(c), store.BrushSerial(b));
    EXPECT_EQ(store.BrushCount(), 2);
    store.FreeBrush(platform::BrushId{12345});
    EXPECT_EQ(store.BrushCount(), 2);
}

// --- text ------------------------------------------------------------------------------

class PictureStoreTextTest : public PictureStoreTest {
  protected:
    static constexpr platform::FontNumber Font{0};
    static constexpr int Em = 11;
    void SetUp() override {
        PictureStoreTest::SetUp();
        ASSERT_TRUE(store.Create(P(2), 60, 30));
        store.FillRect(P(2), 0, 0, 60, 30, White);
        ASSERT_TRUE(store.CreateFont(Font, "DejaVu Sans", Em, false));
    }
};

TEST_F(PictureStoreTextTest, TextWidth) {
    EXPECT_EQ(store.TextWidth(Font, ""), 0);
    EXPECT_EQ(store.TextWidth(F(42), "abc"), 0);  // unknown font
    const int w = store.TextWidth(Font, "W");
    EXPECT_GT(w, 0);
    EXPECT_LT(w, 2 * Em);
    // Widths add up character by character (no kerning), as title fitting relies on.
    EXPECT_EQ(store.TextWidth(Font, "AVA"),
              2 * store.TextWidth(Font, "A") + store.TextWidth(Font, "V"));
    EXPECT_GT(store.TextWidth(Font, "WWWW"), store.TextWidth(Font, "WWW"));
    EXPECT_FALSE(store.CreateFont(F(-1), "DejaVu Sans", Em, false));
}

TEST_F(PictureStoreTextTest, MissingFamilyGetsASubstitute) {
    ASSERT_TRUE(store.CreateFont(F(3), "No Such Family Minnow", 20, true));
    EXPECT_GT(store.TextWidth(F(3), "0:00:00"), 0);
}

TEST_F(PictureStoreTextTest, OpaqueTextFillsItsCell) {
    const int w = store.TextWidth(Font, "  ");
    ASSERT_GT(w, 0);
    store.DrawText(P(2), 5, 4, "  ", Font, Rgb(0, 0, 0), Red);
    const auto marked = Marked(store, P(2), White);
    ASSERT_FALSE(marked.empty());
    int bottom = 0;
    for (const auto& [x, y] : marked) {
        EXPECT_EQ(store.PixelAt(P(2), x, y), Red);
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 5 + w);
        EXPECT_GE(y, 4);
        bottom = std::max(bottom, y);
    }
    const int height = bottom - 4 + 1;
    EXPECT_GE(height, Em);
    EXPECT_LT(height, 2 * Em);
    EXPECT_EQ(marked.size(), static_cast<std::size_t>(w * height));  // a full rectangle
}

TEST_F(PictureStoreTextTest, TransparentTextDrawsInsideItsCellOnly) {
    const int w = store.TextWidth(Font, "HI");
    store.DrawText(P(2), 10, 6, "HI", Font, Rgb(0, 0, 0));
    const auto marked = Marked(store, P(2), White);
    ASSERT_FALSE(marked.empty());
    bool black = false;
    for (const auto& [x, y] : marked) {
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 10 + w);
        EXPECT_GE(y, 6);
        EXPECT_LT(y, 6 + 2 * Em);
        black = black || store.PixelAt(P(2), x, y) == 0u;
    }
    EXPECT_TRUE(black);  // the stems are solid

    // Partly outside the picture: clipped, nothing else happens.
    store.DrawText(P(2), -4, -6, "HI", Font, Rgb(0, 0, 0), Red);
    EXPECT_EQ(store.PixelAt(P(2), 0, 0), Red);
}

TEST(PictureStoreFonts, RegisterFontFile) {
    EXPECT_FALSE(PictureStore::RegisterFontFile("/nonexistent/minnow.ttf"));
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FILE* f = std::fopen(dejavu, "rb")) {
        std::fclose(f);
        EXPECT_TRUE(PictureStore::RegisterFontFile(dejavu));
    }
}

// --- desktop ---------------------------------------------------------------------------

// Without an X display (the offscreen platform) the desktop has no panel and every call is
// harmless.
TEST(DesktopOffscreen, HasNoPanelAndDoesNothing) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::string(qpa).rfind("offscreen", 0) != 0) GTEST_SKIP() << "needs offscreen";
    auto desktop = platform::MakeDesktop();
    ASSERT_NE(desktop, nullptr);
    EXPECT_GT(desktop->ScreenSize().width, 0);
    EXPECT_GT(desktop->ScreenSize().height, 0);
    EXPECT_GT(desktop->LogicalDpiY(), 0);
    EXPECT_FALSE(desktop->PanelRect().has_value());
    desktop->HidePanel();
    desktop->RestorePanel();
    desktop->ShowPanel();
    desktop->MinimizeAll();
    EXPECT_EQ(desktop->ForegroundWindow(), 0u);
    desktop->RequestForeground(0);
    desktop->ForceForeground(12345);
    EXPECT_EQ(desktop->ForegroundWindow(), 0u);
}

}  // namespace
