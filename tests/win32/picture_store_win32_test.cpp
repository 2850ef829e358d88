// The picture store on DIB sections: PNG decoding, GDI drawing, pixel arrays and pattern
// brushes, checked pixel by pixel.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "core/embedded_assets.h"
#include "platform/picture_store.h"

namespace {

using platform::Colour;
using platform::PictureStore;

constexpr Colour Rgb(int r, int g, int b) { return r + 256u * g + 65536u * b; }
constexpr platform::PictureNumber P(int number) { return platform::PictureNumber{number}; }
constexpr platform::FontNumber F(int number) { return platform::FontNumber{number}; }

// The PNG decoded by libpng on its own, as red, green, blue bytes.
std::vector<std::uint8_t> DecodeRgb(std::span<const std::uint8_t> png, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

TEST(Win32PictureStore, EveryStoredPictureDecodesToItsOwnPixels) {
    PictureStore store;
    for (int number : {7, 20, 35, 48}) {  // 35 and 48 carry an (opaque) alpha channel
        const auto png = minnow::EmbeddedSkinPicture(number);
        ASSERT_TRUE(store.LoadPng(P(number), png));
        int w = 0, h = 0;
        const auto rgb = DecodeRgb(png, w, h);
        ASSERT_EQ(store.Width(P(number)), w);
        ASSERT_EQ(store.Height(P(number)), h);
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
                differing += store.PixelAt(P(number), x, y) != Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
            }
        }
        EXPECT_EQ(differing, 0) << "picture " << number;
    }
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(store.LoadPng(P(7), junk));
    EXPECT_EQ(store.Width(P(7)), 63);  // left as it was
}

TEST(Win32PictureStore, RectanglesAndLinesFollowGdi) {
    PictureStore store;
    ASSERT_TRUE(store.Create(P(1), 10, 6));
    store.FillRect(P(1), 2, 1, 3, 2, Rgb(181, 204, 255));
    EXPECT_EQ(store.PixelAt(P(1), 2, 1), Rgb(181, 204, 255));
    EXPECT_EQ(store.PixelAt(P(1), 4, 2), Rgb(181, 204, 255));
    EXPECT_EQ(store.PixelAt(P(1), 5, 2), 0u);
    EXPECT_EQ(store.PixelAt(P(1), 4, 3), 0u);
    store.FillRect(P(1), -5, -5, 100, 100, Rgb(1, 2, 3));  // clipped
    EXPECT_EQ(store.PixelAt(P(1), 9, 5), Rgb(1, 2, 3));
    store.Line(P(1), 0, 0, 4, 0, Rgb(255, 0, 0));  // the end point is not drawn
    EXPECT_EQ(store.PixelAt(P(1), 3, 0), Rgb(255, 0, 0));
    EXPECT_EQ(store.PixelAt(P(1), 4, 0), Rgb(1, 2, 3));
}

TEST(Win32PictureStore, PixelArraysAreBottomUpBgrx) {
    PictureStore store;
    ASSERT_TRUE(store.Create(P(2), 2, 2));
    store.FillRect(P(2), 0, 0, 1, 1, Rgb(0x11, 0x22, 0x33));  // top left
    auto cells = store.ReadBgrx(P(2));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2], 0x00112233u);  // the first row of the array is the bottom row
    EXPECT_EQ(cells[0], 0u);
    cells[1] = 0xFF445566u;  // bottom right; the unused byte is dropped
    store.WriteBgrx(P(2), cells);
    EXPECT_EQ(store.PixelAt(P(2), 1, 1), Rgb(0x44, 0x55, 0x66));
    store.WriteBgrx(P(2), {1, 2, 3});  // the wrong size changes nothing
    EXPECT_EQ(store.PixelAt(P(2), 1, 1), Rgb(0x44, 0x55, 0x66));
}

TEST(Win32PictureStore, APatternBrushKeepsItsOwnCopy) {
    PictureStore store;
    ASSERT_TRUE(store.LoadPng(P(0), minnow::EmbeddedFile("brush-seek-thumb.png")));
    const Colour thumbTop = store.PixelAt(P(0), 0, 0);
    const auto thumb = store.MakePatternBrush(P(0));
    ASSERT_NE(thumb, platform::NoBrush);
    ASSERT_TRUE(store.LoadPng(P(0), minnow::EmbeddedFile("brush-seek-channel.png")));
    const auto channel = store.MakePatternBrush(P(0));
    EXPECT_EQ(store.BrushSize(thumb), (platform::Size{3, 7}));
    EXPECT_EQ(store.BrushPixelAt(thumb, 0, 0), thumbTop);
    EXPECT_EQ(store.BrushPixelAt(channel, 1, 1), Rgb(19, 70, 91));
    EXPECT_NE(store.NativeBrushImage(thumb), nullptr);
    store.FreeBrush(thumb);
    EXPECT_FALSE(store.BrushExists(thumb));
    EXPECT_EQ(store.NativeBrushImage(thumb), nullptr);
}

TEST(Win32PictureStore, TextIsDrawnInTheTablesFontAlsoOutsideTheCodePage) {
    PictureStore store;
    ASSERT_TRUE(store.CreateFont(F(1), "Tahoma", 11, false));
    ASSERT_TRUE(store.Create(P(5), 120, 20));
    const int ascii = store.TextWidth(F(1), "No file played");
    EXPECT_GT(ascii, 40);
    EXPECT_LT(ascii, 120);
    EXPECT_EQ(store.TextWidth(F(1), ""), 0);
    EXPECT_EQ(store.TextWidth(F(9), "x"), 0);  // no such font
    // Mended: a title outside the system code page is measured and drawn, not turned into
    // question marks.
    const std::string greek = "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1";  // "Ωμέγα"
    EXPECT_NE(store.TextWidth(F(1), greek), store.TextWidth(F(1), "?????"));
    store.DrawText(P(5), 2, 2, greek, F(1), Rgb(255, 255, 255), Rgb(10, 20, 30));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) lit += store.PixelAt(P(5), x, y) == Rgb(255, 255, 255);
    EXPECT_GT(lit, 5);
    EXPECT_EQ(store.PixelAt(P(5), 2, 2), Rgb(10, 20, 30));  // the cell is filled first
    EXPECT_EQ(store.PixelAt(P(5), 119, 19), 0u);            // and nothing beyond it
}

}  // namespace
