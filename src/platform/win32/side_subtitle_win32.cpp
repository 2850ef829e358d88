#include "platform/win32/side_subtitle_win32.h"

#include <optional>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

// Larger than any real cue file; a film's runs to a few hundred kilobytes.
constexpr LONGLONG MaxSideFileBytes = 32LL << 20;

std::optional<std::string> ReadSmallFile(const std::string& path) {
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart <= MaxSideFileBytes) {
        std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        if (data.empty() ||
            (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) &&
             read == data.size()))
            bytes = std::move(data);
    }
    CloseHandle(file);
    return bytes;
}

// Text in the system's code page (GetACP) as UTF-8.
std::string CodePageToUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return Windows1252ToUtf8(bytes);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    return Narrow(wide);
}

}  // namespace

std::vector<Cue> ReadSideSubtitles(const std::string& mediaPath) {
    for (const std::string& name : SideSubtitleNames(mediaPath)) {
        const auto bytes = ReadSmallFile(name);
        if (!bytes) continue;
        auto cues = ParseSubtitles(*bytes, SubtitleFormatOfName(name), &CodePageToUtf8);
        if (!cues.empty()) return cues;
    }
    return {};
}

}  // namespace platform::win32
