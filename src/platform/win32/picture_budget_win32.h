// Internal to the Windows backend: which pictures this 32-bit process can hold while it
// plays them. Under Wine the decoding runs in a 32-bit GStreamer bridge that ends the
// process when an allocation fails; a picture too large for it must be refused before
// anything is decoded.
#pragma once

#include <optional>
#include <string>

namespace platform::win32 {

// Whether a picture of that size plays here. Measured under Wine 8 on a 15-core machine with
// H.264: up to 2880 x 1620 lying and 1440 x 2560 standing play at 30, 60 and 120 frames a
// second; 3200 x 1800, 4096 x 1024, 1620 x 2880 and larger run out of memory whatever the
// rate. Sizes of 0 or less mean no picture: nothing to hold.
bool PictureFitsProcess(long width, long height);

struct DeclaredPicture {
    long width = 0, height = 0;
    bool still = false;  // a single picture, nothing to play in time
};

// The picture size a still-picture or film file declares in its header, read before the
// graph's parser sees the file: some parsers decode the first picture while the graph is
// built. PNG, AVI, MP4/QuickTime and Matroska/WebM are read; nothing for anything else, or for
// a header that names no picture size.
std::optional<DeclaredPicture> ReadDeclaredPicture(const std::wstring& file);

}  // namespace platform::win32
