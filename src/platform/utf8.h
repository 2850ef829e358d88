// UTF-8, the program's one codec: plain C++ that every layer may use. Text in the program is
// UTF-8; a byte that does not start a well-formed sequence (overlong, surrogate, beyond
// U+10FFFF, cut short) counts as one character of its own, so every helper agrees on where
// characters begin and a prefix never splits a code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Code points of the text; each malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// UTF-8 of the code points; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
// Number of characters in the text.
std::size_t Utf8Length(std::string_view text);
// The first `chars` characters, byte for byte as they stand in the text (the whole text when
// it has fewer).
std::string Utf8Prefix(std::string_view text, std::size_t chars);

}  // namespace platform
