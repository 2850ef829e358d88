// The picture store: numbered pictures in memory, 2D drawing on them, the font table and
// pattern brushes. Real in every build (tests included): it is memory and pixels. One
// backend implements it (its Impl: pictures, drawing and fonts), the same that implements
// the window layer; the bookkeeping (PictureBook) and the PNG decoding are shared.
//
// Pictures are 32-bit opaque RGB of any size >= 1 x 1. Numbers are the caller's; putting a
// picture under a number that holds one replaces and frees the earlier one. Drawing on a
// number that holds no picture does nothing. Text is UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

class PictureBook;

class PictureStore {
  public:
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // Decodes a PNG (8-bit truecolour, with or without alpha) from memory and files it under
    // the number. Returns false and leaves the number as it was on bad data.
    bool LoadPng(PictureNumber number, std::span<const std::uint8_t> png);
    // Creates a picture filled with black. Returns false when it cannot be allocated (the
    // number then holds nothing).
    bool Create(PictureNumber number, int width, int height);
    // Resizes, keeping the pixels that still fit; new pixels are black.
    bool Resize(PictureNumber number, int width, int height);
    void Free(PictureNumber number);
    bool Exists(PictureNumber number) const;
    int Width(PictureNumber number) const;   // 0 when absent
    int Height(PictureNumber number) const;  // 0 when absent
    // A number no picture uses, from 1000 up; stays taken once a picture is put there.
    PictureNumber NewNumber();

    // Filled rectangle: pixels x .. x+w-1, y .. y+h-1, clipped.
    void FillRect(PictureNumber number, int x, int y, int width, int height, Colour colour);
    // One-pixel line from (x, y) towards (x+dx, y+dy), the end point not drawn.
    void Line(PictureNumber number, int x, int y, int dx, int dy, Colour colour);
    // Text with its cell's top-left corner at (x, y) in a font of the table. With a back
    // colour the cell (TextWidth x font height) is filled first (opaque drawing).
    void DrawText(PictureNumber number, int x, int y, std::string_view text, FontNumber font,
                  Colour colour, std::optional<Colour> back = std::nullopt);
    int TextWidth(FontNumber font, std::string_view text) const;  // 0 for "" or an unknown font
    Colour PixelAt(PictureNumber number, int x, int y) const;

    // Font table entry by family and em height in pixels. A missing family is replaced by
    // the system's substitute. Returns false only when the number is negative.
    bool CreateFont(FontNumber font, const std::string& family, int pixelHeight, bool bold);
    // Registers a font file for this process. Returns false when it cannot be read.
    static bool RegisterFontFile(const std::string& path);
    // Registers a font held in memory (the bytes are copied). False when it is no font.
    static bool RegisterFontData(std::span<const std::uint8_t> font);

    // Bottom-up rows of 32-bit cells, byte 0 blue, 1 green, 2 red, 3 unused (0).
    std::vector<std::uint32_t> ReadBgrx(PictureNumber number) const;
    // Writes width*height cells back; ignored unless the size matches the picture.
    void WriteBgrx(PictureNumber number, const std::vector<std::uint32_t>& cells);

    // A pattern brush keeps its own copy of the picture. Returns NoBrush when absent.
    BrushId MakePatternBrush(PictureNumber number);
    void FreeBrush(BrushId brush);
    bool BrushExists(BrushId brush) const;
    int BrushCount() const;

    // For the backend that implements the store only: its own image object behind a picture
    // or brush, which its window layer draws; nullptr when absent. Opaque to everyone else.
    const void* NativeImage(PictureNumber number) const;
    const void* NativeBrushImage(BrushId brush) const;
    // Changes whenever a brush id is made, so a window can tell its background was replaced.
    // 0 for an unknown brush.
    std::uint64_t BrushSerial(BrushId brush) const;
    // The brush's own copy of its pattern, for checks without the toolkit: its size ({0, 0}
    // when absent) and a pixel of it (0 outside or when absent).
    Size BrushSize(BrushId brush) const;
    Colour BrushPixelAt(BrushId brush, int x, int y) const;

  private:
    struct Impl;
    std::unique_ptr<PictureBook> book_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
