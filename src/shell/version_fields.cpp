#include "shell/version_fields.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/version_block.h"

namespace minnow {

namespace {

struct FieldKey {
    VersionField field;
    const char* key;
};

constexpr FieldKey StringFields[] = {
    {VersionField::FileVersion, "FileVersion"},
    {VersionField::FileDescription, "FileDescription"},
    {VersionField::LegalCopyright, "LegalCopyright"},
    {VersionField::InternalName, "InternalName"},
    {VersionField::OriginalFilename, "OriginalFilename"},
    {VersionField::ProductName, "ProductName"},
    {VersionField::ProductVersion, "ProductVersion"},
    {VersionField::CompanyName, "CompanyName"},
    {VersionField::LegalTrademarks, "LegalTrademarks"},
    {VersionField::SpecialBuild, "SpecialBuild"},
    {VersionField::PrivateBuild, "PrivateBuild"},
    {VersionField::Comments, "Comments"},
};

// Paths are UTF-8 text on every platform; a plain string would be read in the system's
// code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool IsNonEmptyFile(const std::string& text) {
    const std::filesystem::path path = PathOf(text);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return false;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// The language-and-code-page key of the block's first translation ("040904B0") and the
// language's display name; both empty when the block has no translation table.
struct Translation {
    std::string key;
    std::string languageName;
};

Translation ReadTranslation(std::span<const std::uint8_t> block) {
    auto value = platform::VerQueryValue(block, "\\VarFileInfo\\Translation");
    if (!value || value->isText || value->bytes.size() < 4) return {};
    const auto& b = value->bytes;
    const auto language = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    const auto codePage = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", language, codePage);
    return {key, platform::VerLanguageName(language)};
}

void AppendField(std::string& result, const char* key, const std::string& value, FieldForm form) {
    if (!result.empty()) result += '\n';
    if (form == FieldForm::KeyAndValue) result += std::string(key) + ":\t";
    result += value;
}

}  // namespace

std::string ReadVersionFields(const std::string& path, std::uint32_t mask, FieldForm form) {
    std::string result;
    if (!IsNonEmptyFile(path)) return result;

    // The size is kept in 16 signed bits, as the version block's own lengths are.
    const auto size = static_cast<std::int16_t>(platform::GetFileVersionInfoSize(path) & 0xFFFF);
    if (size <= 0) return result;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
    if (!platform::GetFileVersionInfo(path, block)) return result;

    const Translation translation = ReadTranslation(block);
    for (const auto& [field, key] : StringFields) {
        if (!(mask & Mask(field))) continue;
        auto value =
            platform::VerQueryValue(block, "\\StringFileInfo\\" + translation.key + "\\" + key);
        if (value) AppendField(result, key, value->isText ? value->text : std::string(), form);
    }
    if (mask & Mask(VersionField::Language))
        AppendField(result, "Language", translation.languageName, form);
    return result;
}

}  // namespace minnow
