#include "player/title_fit.h"

#include "core/enumerations.h"
#include "core/text_fit.h"
#include "core/window_constants.h"

namespace minnow {

std::string FitTitle(const platform::PictureStore& pictures, std::string_view name) {
    const platform::FontNumber font = DisplayFont::TitleDisplayFont;
    if (pictures.TextWidth(font, name) <= TitleFitWidth) return std::string(name);
    return FitInWholeLetters(pictures, font, name, "", " ...", TitleFitWidth);
}

}  // namespace minnow
