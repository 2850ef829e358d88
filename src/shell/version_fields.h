// Reading the fields of a program's version block as text.
#pragma once

#include <cstdint>
#include <string>

namespace minnow {

// The fields ReadVersionFields can read, as mask bits, in the order they are read.
enum class VersionField : std::uint32_t {
    FileVersion = 1,
    FileDescription = 2,
    LegalCopyright = 4,
    InternalName = 8,
    OriginalFilename = 16,
    ProductName = 32,
    ProductVersion = 64,
    CompanyName = 128,
    LegalTrademarks = 256,
    SpecialBuild = 512,
    PrivateBuild = 1024,
    Comments = 2048,
    Language = 4096,  // the display name of the block's language, not a string field
};

constexpr std::uint32_t Mask(VersionField f) { return static_cast<std::uint32_t>(f); }

// How each field is written: "Key:\tvalue" or the value alone.
enum class FieldForm { ValueOnly, KeyAndValue };

// The fields of mask found in the version block of the file at path, one per line (line
// feeds between), each in the given form. Fields the block lacks are left out; Language is
// always given when asked for. Empty when the file is missing, is a folder, is empty or holds
// no readable block.
std::string ReadVersionFields(const std::string& path, std::uint32_t mask, FieldForm form);

}  // namespace minnow
