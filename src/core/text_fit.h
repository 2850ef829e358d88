// Shortening a text to a width: a beginning of it in whole letters, with a mark after it.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture_store.h"

namespace minnow {

// The text without its outer spaces, cut to its shortest beginning of at least one letter
// (when it has any) whose width in the font, between before and after, reaches the limit;
// all of it when none does. Counted in whole letters (LetterEnds), never inside one. Returns
// before + that beginning + after, so the result may pass the limit a little.
std::string FitInWholeLetters(const platform::PictureStore& pictures, platform::FontNumber font,
                              std::string_view text, std::string_view before,
                              std::string_view after, int limit);

}  // namespace minnow
