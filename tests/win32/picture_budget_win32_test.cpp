// The picture size read from a Matroska file's header before the graph sees it: a corrupt
// element size must give an answer, not a read that goes round for ever or past the bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "backend_fixture.h"
#include "platform/win32/picture_budget_win32.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An element with a one-byte size (bodies under 127 bytes).
Bytes Element(const Bytes& id, const Bytes& body) {
    return id + Bytes{static_cast<std::uint8_t>(0x80 | body.size())} + body;
}

const Bytes EbmlHeader = Element({0x1A, 0x45, 0xDF, 0xA3}, {});
const Bytes UnknownSize = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Bytes SegmentId = {0x18, 0x53, 0x80, 0x67};

Bytes Tracks(std::uint16_t width, std::uint16_t height) {
    const Bytes video = Element({0xB0}, {std::uint8_t(width >> 8), std::uint8_t(width)}) +
                        Element({0xBA}, {std::uint8_t(height >> 8), std::uint8_t(height)});
    return Element({0x16, 0x54, 0xAE, 0x6B}, Element({0xAE}, Element({0xE0}, video)));
}

Bytes Cut(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

struct Case {
    const char* name;
    Bytes file;
    bool found;
    long width, height;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Info (15 49 A9 66) with a size of 2^32 - 12, far past the end of the file: added to the
// offset in 32 bits, it would lead back to the element's own start.
const Bytes HugeInfo = {0x15, 0x49, 0xA9, 0x66, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF4};

const Case Cases[] = {
    {"well formed", EbmlHeader + SegmentId + UnknownSize + Tracks(3840, 2160), true, 3840, 2160},
    {"standing", EbmlHeader + SegmentId + UnknownSize + Tracks(1080, 1920), true, 1080, 1920},
    {"an element larger than the file",
     EbmlHeader + SegmentId + UnknownSize + HugeInfo + Tracks(64, 48), false, 0, 0},
    {"cut inside the tracks", Cut(EbmlHeader + SegmentId + UnknownSize + Tracks(3840, 2160), 4),
     false, 0, 0},
};

class DeclaredPictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(DeclaredPictureTest, ReadsTheVideoTrackOrNothing) {
    const win32_test::TempFolder folder;
    const auto path = folder.path() / L"clip.mkv";
    {
        std::ofstream out(path, std::ios::binary);
        const Bytes& bytes = GetParam().file;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto picture = platform::win32::ReadDeclaredPicture(path.wstring());
    ASSERT_EQ(picture.has_value(), GetParam().found);
    if (!picture) return;
    EXPECT_EQ(picture->width, GetParam().width);
    EXPECT_EQ(picture->height, GetParam().height);
    EXPECT_FALSE(picture->still);
}

INSTANTIATE_TEST_SUITE_P(Matroska, DeclaredPictureTest, ::testing::ValuesIn(Cases));

}  // namespace
