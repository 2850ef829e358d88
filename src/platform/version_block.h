// The program's version block: a standard VS_VERSIONINFO structure (UTF-16LE keys and
// values, 32-bit aligned nodes, VS_FIXEDFILEINFO, StringFileInfo and VarFileInfo), written
// at build time and stored in the executable (an ELF build keeps it in the section
// ".minnow_version"), and the calls that read it back, shaped like those of the Windows
// version library. The format is plain C++ (platform/common/); reading it out of a file is
// the backend's (platform/posix/ for ELF).
//
// Plain C++ with no toolkit types, so the shell may call it directly. Every reader is safe on
// any input: a length that points outside the data means "not found", never a read beyond it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The section of an ELF executable that holds the block.
inline constexpr std::string_view VersionSectionName = ".minnow_version";

struct VersionBlockContents {
    // Four 16-bit parts each, most significant first (1.0.1.0 for "1.00.01").
    std::uint16_t fileVersion[4] = {0, 0, 0, 0};
    std::uint16_t productVersion[4] = {0, 0, 0, 0};
    // The one string table's language and code page ("040904B0"), also the only entry of
    // the translation table.
    std::uint16_t language = 0x0409;
    std::uint16_t codePage = 1200;
    // Key and value pairs of the string table, in the order written; UTF-8.
    std::vector<std::pair<std::string, std::string>> strings;
};

// The standard contents for a product: ProductName, FileVersion, CompanyName,
// FileDescription, InternalName, OriginalFilename ("minnow"), LegalCopyright and
// ProductVersion; version numbers parsed from the dotted text ("1.00.25" -> 1.0.25.0).
VersionBlockContents StandardVersionContents(const std::string& product, const std::string& version,
                                             const std::string& company);

// Serialises the block; its length is a multiple of four. Empty when the texts are too long
// for the 16-bit node lengths of the format (a block of 64 KiB or more).
std::vector<std::uint8_t> BuildVersionBlock(const VersionBlockContents& contents);

// The size in bytes of the version block stored in the file (for an ELF file: the section
// ".minnow_version"), or 0 when the file cannot be read or holds none.
std::uint32_t GetFileVersionInfoSize(const std::string& path);

// Copies the first buffer.size() bytes of the file's version block into buffer (the whole
// block when the buffer is at least GetFileVersionInfoSize long). False when the file holds
// no block or it cannot be read in full up to that length; buffer contents are then unspecified.
bool GetFileVersionInfo(const std::string& path, std::span<std::uint8_t> buffer);

// A value found by VerQueryValue: text nodes (type 1) give UTF-8 text without the
// terminating zero; binary nodes give their bytes ("\VarFileInfo\Translation": pairs of
// little-endian 16-bit language and code page; "\": the VS_FIXEDFILEINFO).
struct VersionValue {
    bool isText = false;
    std::string text;
    std::vector<std::uint8_t> bytes;
};

// Looks up a value by its path, for example "\StringFileInfo\040904B0\ProductName" or
// "\VarFileInfo\Translation"; keys are matched without regard to case. Nothing when a node
// of the path is missing, the block is not a VS_VERSION_INFO block or it is damaged.
std::optional<VersionValue> VerQueryValue(std::span<const std::uint8_t> block,
                                          std::string_view subBlock);

// The display name of a Windows language identifier, e.g. 0x0409 "English (United States)";
// "Language Neutral" for identifiers the table does not know.
std::string VerLanguageName(std::uint16_t language);

}  // namespace platform
