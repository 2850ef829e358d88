#include "player/title_fit.h"

#include <vector>

#include "shell/enumerations.h"
#include "shell/text.h"
#include "shell/window_constants.h"

namespace minnow {
namespace {

constexpr std::string_view Ellipsis = " ...";

std::string_view TrimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Code points that belong to the letter before them: combining marks (a name written in
// decomposed form carries its accents this way), variation selectors and what a zero-width
// joiner joins on.
bool JoinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Code-point counts at which a letter ends, in order; the last is the whole text.
std::vector<std::size_t> LetterEnds(std::string_view text) {
    const std::u32string codes = DecodeUtf8(text);
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= codes.size(); ++i) {
        const bool joined = i < codes.size() && (JoinsPrevious(codes[i]) || codes[i - 1] == 0x200D);
        if (!joined) ends.push_back(i);
    }
    return ends;
}

}  // namespace

std::string FitTitle(const platform::PictureStore& pictures, std::string_view name) {
    const int font = Num(DisplayFont::TitleDisplayFont);
    if (pictures.TextWidth(font, name) <= TitleFitWidth) return std::string(name);

    const std::string_view trimmed = TrimSpaces(name);
    const std::vector<std::size_t> ends = LetterEnds(trimmed);
    if (ends.empty()) return std::string(Ellipsis);
    std::size_t letters = 1;
    std::string candidate = Utf8Prefix(trimmed, ends[0]);
    while (letters < ends.size() &&
           pictures.TextWidth(font, candidate + std::string(Ellipsis)) < TitleFitWidth) {
        candidate = Utf8Prefix(trimmed, ends[letters++]);
    }
    return candidate + std::string(Ellipsis);
}

}  // namespace minnow
