#include "core/text_fit.h"

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "platform/utf8.h"

namespace minnow {

std::string FitInWholeLetters(const platform::PictureStore& pictures, platform::FontNumber font,
                              std::string_view text, std::string_view before,
                              std::string_view after, int limit) {
    const std::string_view trimmed = TrimSpaces(text);
    const std::vector<std::size_t> ends = LetterEnds(trimmed);
    auto decorated = [&](std::size_t letters) {
        const std::size_t codes = letters == 0 ? 0 : ends[letters - 1];
        return std::string(before) + platform::Utf8Prefix(trimmed, codes) + std::string(after);
    };
    std::size_t n = std::min<std::size_t>(1, ends.size());
    while (n < ends.size() && pictures.TextWidth(font, decorated(n)) < limit) ++n;
    return decorated(n);
}

}  // namespace minnow
