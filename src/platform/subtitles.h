// Subtitles read from text: SubRip, SubStation Alpha (SSA/ASS) and WebVTT cue files, parsed
// into plain cues. Plain C++ that both builds share; reading the file and drawing the text
// belong to the backends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of dialogue shown from `start` up to, not including, `end` (milliseconds of the
// medium's time). The text is UTF-8 without markup; lines are separated by '\n'.
struct Cue {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string text;

    bool operator==(const Cue&) const = default;
};

enum class SubtitleFormat { Unknown, SubRip, SubStation, WebVtt };

// The format a file name's extension names (.srt, .ass, .ssa, .vtt, any case).
SubtitleFormat SubtitleFormatOfName(std::string_view fileName);

// Turns a byte string in the system's legacy code page into UTF-8.
using LegacyDecoder = std::function<std::string(std::string_view)>;

// UTF-8 of Windows-1252 text: the legacy code page where the system's own is UTF-8.
std::string Windows1252ToUtf8(std::string_view text);

// The file's text as UTF-8: a UTF-8 or UTF-16 byte order mark is honoured and dropped; text
// that is not valid UTF-8 goes through `legacy`.
std::string SubtitleTextAsUtf8(std::string_view bytes, const LegacyDecoder& legacy);

// The cues of a file's contents, sorted by start (stable for equal starts). Markup (<i>,
// {\an8}, <c.x>...) is stripped; cues without text or with an end before their start are
// dropped. Returns no cues for text that holds none; never fails otherwise.
std::vector<Cue> ParseSubtitles(std::string_view bytes, SubtitleFormat format,
                                const LegacyDecoder& legacy);

// Text with markup (SubRip's and Pango's <i>, </b>, <span ...>, the entities &amp; &lt; &gt;)
// as plain text.
std::string PlainSubtitleText(std::string_view text);

// The side files a medium may have, in the order to try: the medium's path with its
// extension replaced by .srt, .ass, .ssa and .vtt.
std::vector<std::string> SideSubtitleNames(std::string_view mediaPath);

// Whether `candidate` (a file name without folder) is a side file of the medium whose name
// without folder is `mediaName`, ignoring the case of ASCII letters.
bool IsSideSubtitleIgnoringCase(std::string_view mediaName, std::string_view candidate);

}  // namespace platform
