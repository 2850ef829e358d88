#include "platform/gst/side_subtitle_gst.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/subtitles.h"

namespace platform {
namespace {

// Larger than any real cue file; a film's runs to a few hundred kilobytes.
constexpr std::uintmax_t MaxSideFileBytes = 32u << 20;

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MaxSideFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string LegacyToUtf8(std::string_view bytes) {
    const std::string codePage = LegacyCodePageName();
    iconv_t convert = iconv_open("UTF-8", codePage.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1)) return Windows1252ToUtf8(bytes);
    std::string out;
    std::string in(bytes);
    char* from = in.data();
    std::size_t left = in.size();
    char buffer[4096];
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = iconv(convert, &from, &left, &to, &room);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";  // a byte the code page doesn't have
            ++from, --left;
        }
    }
    iconv_close(convert);
    return out;
}

std::vector<Cue> CuesOf(const std::filesystem::path& path) {
    const auto bytes = ReadSmallFile(path);
    if (!bytes) return {};
    return ParseSubtitles(*bytes, SubtitleFormatOfName(path.filename().string()), &LegacyToUtf8);
}

}  // namespace

std::string LegacyCodePageName() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || !*codeset || strcasecmp(codeset, "UTF-8") == 0) return "WINDOWS-1252";
    // The C locale's "ANSI_X3.4-1968" is plain ASCII; Windows-1252 reads more files.
    if (strcasecmp(codeset, "ANSI_X3.4-1968") == 0) return "WINDOWS-1252";
    return codeset;
}

std::vector<Cue> ReadSideSubtitles(const std::string& mediaPath) {
    for (const std::string& name : SideSubtitleNames(mediaPath))
        if (auto cues = CuesOf(name); !cues.empty()) return cues;
    const std::filesystem::path media(mediaPath);
    std::error_code error;
    std::filesystem::directory_iterator folder(
        media.parent_path().empty() ? "." : media.parent_path(), error);
    if (error) return {};
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : folder)
        if (IsSideSubtitleIgnoringCase(media.filename().string(), entry.path().filename().string()))
            matches.push_back(entry.path());
    std::sort(matches.begin(), matches.end());  // the same choice on every run
    for (const auto& path : matches)
        if (auto cues = CuesOf(path); !cues.empty()) return cues;
    return {};
}

}  // namespace platform
