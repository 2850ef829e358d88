// The UTF-8 helpers: where characters begin, including in malformed text.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace {

using platform::DecodeUtf8;
using platform::EncodeUtf8;
using platform::Utf8Length;
using platform::Utf8Prefix;

// One letter of each encoded length: a, é (2 bytes), 日 (3), 🐟 (4).
const std::string Mixed = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x90\x9F";

TEST(Utf8, DecodesAndEncodesEveryLength) {
    EXPECT_EQ(DecodeUtf8(Mixed), (std::u32string{U'a', U'\u00E9', U'\u65E5', U'\U0001F41F'}));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(Mixed)), Mixed);
    EXPECT_EQ(Utf8Length(Mixed), 4u);
    EXPECT_EQ(DecodeUtf8(""), U"");
}

TEST(Utf8, PrefixesEndOnCharacterBoundaries) {
    const char* expected[] = {"", "a", "a\xC3\xA9", "a\xC3\xA9\xE6\x97\xA5", Mixed.c_str()};
    for (std::size_t n = 0; n <= 4; ++n) EXPECT_EQ(Utf8Prefix(Mixed, n), expected[n]) << n;
    EXPECT_EQ(Utf8Prefix(Mixed, 99), Mixed);
}

TEST(Utf8, EachMalformedByteIsOneCharacter) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t chars;
    } table[] = {
        {"lone continuation", "\x80", 1},
        {"cut short", "\xE6\x97", 2},
        {"cut short at the end of a name", "ab\xF0\x9F\x90", 5},
        {"overlong slash", "\xC0\xAF", 2},
        {"surrogate", "\xED\xA0\x80", 3},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"invalid lead", "\xFF", 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8Length(c.bytes), c.chars);
        const std::u32string decoded = DecodeUtf8(c.bytes);
        EXPECT_EQ(decoded.size(), c.chars);
        EXPECT_EQ(decoded.back(), U'\uFFFD');
        // A prefix keeps the text's own bytes.
        EXPECT_EQ(Utf8Prefix(c.bytes, c.chars), c.bytes);
    }
    // A malformed byte does not swallow the letter after it.
    EXPECT_EQ(Utf8Prefix("\x80\xC3\xA9", 2), "\x80\xC3\xA9");
    EXPECT_EQ(Utf8Prefix("\xE6\x97"
                         "a",
                         2),
              "\xE6\x97");
}

TEST(Utf8, EncodingReplacesWhatIsNoCharacter) {
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::u32string{0x110000}), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::u32string{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}),
              "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
