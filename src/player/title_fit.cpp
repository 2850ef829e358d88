#include "player/title_fit.h"

#include <vector>

#include "core/enumerations.h"
#include "core/text.h"
#include "core/window_constants.h"
#include "platform/utf8.h"

namespace minnow {
namespace {

constexpr std::string_view Ellipsis = " ...";

}  // namespace

std::string FitTitle(const platform::PictureStore& pictures, std::string_view name) {
    const int font = Num(DisplayFont::TitleDisplayFont);
    if (pictures.TextWidth(font, name) <= TitleFitWidth) return std::string(name);

    const std::string_view trimmed = TrimSpaces(name);
    const std::vector<std::size_t> ends = LetterEnds(trimmed);
    if (ends.empty()) return std::string(Ellipsis);
    std::size_t letters = 1;
    std::string candidate = platform::Utf8Prefix(trimmed, ends[0]);
    while (letters < ends.size() &&
           pictures.TextWidth(font, candidate + std::string(Ellipsis)) < TitleFitWidth) {
        candidate = platform::Utf8Prefix(trimmed, ends[letters++]);
    }
    return candidate + std::string(Ellipsis);
}

}  // namespace minnow
