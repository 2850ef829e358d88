#include "player/title_fit.h"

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

}  // namespace

std::string FitTitle(const platform::PictureStore& pictures, std::string_view name) {
    const int font = Num(DisplayFont::TitleDisplayFont);
    if (pictures.TextWidth(font, name) <= TitleFitWidth) return std::string(name);

    const std::string_view trimmed = TrimSpaces(name);
    const std::size_t total = Utf8Length(trimmed);
    std::size_t chars = total == 0 ? 0 : 1;
    std::string candidate = Utf8Prefix(trimmed, chars);
    while (chars < total &&
           pictures.TextWidth(font, candidate + std::string(Ellipsis)) < TitleFitWidth) {
        ++chars;
        candidate = Utf8Prefix(trimmed, chars);
    }
    return candidate + std::string(Ellipsis);
}

}  // namespace minnow
