#include <algorithm>
#include <array>

#include "platform/subtitles.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 4> SideExtensions = {".srt", ".ass", ".ssa", ".vtt"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Where the extension of the path's last name begins (its size when it has none).
std::size_t ExtensionStart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot <= nameStart ? path.size() : dot;
}

}  // namespace

SubtitleFormat SubtitleFormatOfName(std::string_view fileName) {
    const std::string_view extension = fileName.substr(ExtensionStart(fileName));
    if (EqualIgnoringCase(extension, ".srt")) return SubtitleFormat::SubRip;
    if (EqualIgnoringCase(extension, ".ass") || EqualIgnoringCase(extension, ".ssa"))
        return SubtitleFormat::SubStation;
    if (EqualIgnoringCase(extension, ".vtt")) return SubtitleFormat::WebVtt;
    return SubtitleFormat::Unknown;
}

std::vector<std::string> SideSubtitleNames(std::string_view mediaPath) {
    const std::string_view base = mediaPath.substr(0, ExtensionStart(mediaPath));
    std::vector<std::string> names;
    for (std::string_view extension : SideExtensions)
        names.push_back(std::string(base) + std::string(extension));
    return names;
}

bool IsSideSubtitleIgnoringCase(std::string_view mediaName, std::string_view candidate) {
    const std::size_t split = ExtensionStart(candidate);
    if (SubtitleFormatOfName(candidate) == SubtitleFormat::Unknown) return false;
    const std::string_view base = mediaName.substr(0, ExtensionStart(mediaName));
    return EqualIgnoringCase(base, candidate.substr(0, split));
}

}  // namespace platform
