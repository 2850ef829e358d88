#include "core/text.h"

#include "platform/utf8.h"

namespace minnow {
namespace {

constexpr char32_t ZeroWidthJoiner = 0x200D;

// Code points that belong to the letter before them.
bool JoinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == ZeroWidthJoiner ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string FileNamePart(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::vector<std::size_t> LetterEnds(std::string_view text) {
    const std::u32string codes = platform::DecodeUtf8(text);
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= codes.size(); ++i) {
        const bool joined =
            i < codes.size() && (JoinsPrevious(codes[i]) || codes[i - 1] == ZeroWidthJoiner);
        if (!joined) ends.push_back(i);
    }
    return ends;
}

}  // namespace minnow
