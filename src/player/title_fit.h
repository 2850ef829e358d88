// Fitting the media title into the TitleDisplay.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture_store.h"

namespace minnow {

// The name itself when it is at most 130 pixels wide in TitleDisplayFont. Otherwise the
// shortest prefix of the name without its outer spaces whose width with " ..." reaches 130
// pixels (so the result may pass 130 a little), followed by " ...". Prefixes are counted in
// whole letters (a code point with the combining marks after it), never inside one; when even
// the whole trimmed name stays narrower, it gets the " ..." all the same.
std::string FitTitle(const platform::PictureStore& pictures, std::string_view name);

}  // namespace minnow
