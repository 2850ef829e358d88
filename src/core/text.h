// Text helpers of the subsystems, over the platform's UTF-8 codec (platform/utf8.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace minnow {

// The text without its leading and trailing spaces (' ' only); empty when it is all spaces.
std::string_view TrimSpaces(std::string_view text);

// The file-name part of a path: what follows its last '/' or '\' (the whole path when it has
// neither).
std::string FileNamePart(std::string_view path);

// Where the text's letters end, as code-point counts in ascending order; the last is the
// whole text's count, and an empty text has none. A letter is a code point with what belongs
// to it: the combining marks after it (a name written in decomposed form carries its accents
// this way), variation selectors, skin-tone modifiers and what a zero-width joiner joins on.
// A prefix of platform::Utf8Prefix(text, end) for any of these ends never cuts a letter.
std::vector<std::size_t> LetterEnds(std::string_view text);

}  // namespace minnow
