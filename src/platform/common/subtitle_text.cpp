#include <array>

#include "platform/subtitles.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// Windows-1252's letters at 0x80 to 0x9F; the five it leaves undefined keep their C1 code.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsValidUtf8(std::string_view text) {
    // Decoding turns each malformed byte into U+FFFD; valid text comes back unchanged.
    return EncodeUtf8(DecodeUtf8(text)) == text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::u32string codes;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto unit = [&](std::size_t at) -> char32_t {
            const auto a = static_cast<unsigned char>(bytes[at]);
            const auto b = static_cast<unsigned char>(bytes[at + 1]);
            return bigEndian ? (a << 8 | b) : (b << 8 | a);
        };
        char32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        codes.push_back(code);
    }
    return EncodeUtf8(codes);  // a lone surrogate becomes U+FFFD
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        codes.push_back(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char32_t{b});
    }
    return EncodeUtf8(codes);
}

std::string SubtitleTextAsUtf8(std::string_view bytes, const LegacyDecoder& legacy) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (StartsWith(bytes, "\xFF\xFE"))
        return Utf16ToUtf8(bytes.substr(2), false);
    else if (StartsWith(bytes, "\xFE\xFF"))
        return Utf16ToUtf8(bytes.substr(2), true);
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return legacy ? legacy(bytes) : Windows1252ToUtf8(bytes);
}

}  // namespace platform
