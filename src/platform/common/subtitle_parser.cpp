#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/subtitles.h"

namespace platform {
namespace {

// The next line of the text without its line end (LF, CRLF or a lone CR); advances `at`.
std::string_view NextLine(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
        at = text.size();
        return text.substr(start);
    }
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    return text.substr(start, end - start);
}

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits at `at`, advancing past it; nothing when there is none.
std::optional<std::int64_t> Number(std::string_view s, std::size_t& at) {
    if (at >= s.size() || !IsDigit(s[at])) return std::nullopt;
    std::int64_t value = 0;
    for (int digits = 0; at < s.size() && IsDigit(s[at]) && digits < 12; ++at, ++digits)
        value = value * 10 + (s[at] - '0');
    return value;
}

// [h:]mm:ss[,.]fraction: SubRip and WebVTT write milliseconds, SubStation centiseconds; the
// fraction's digits say which.
std::optional<std::int64_t> ClockTime(std::string_view s) {
    s = Trim(s);
    std::size_t at = 0;
    std::int64_t parts[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        auto value = Number(s, at);
        if (!value) return std::nullopt;
        parts[count++] = *value;
        if (at >= s.size() || s[at] != ':') break;
        ++at;
    }
    if (count < 2) return std::nullopt;
    std::int64_t fraction = 0;
    if (at < s.size() && (s[at] == ',' || s[at] == '.')) {
        const std::size_t start = ++at;
        auto digits = Number(s, at);
        if (!digits) return std::nullopt;
        fraction = *digits;
        for (std::size_t n = at - start; n < 3; ++n) fraction *= 10;
        for (std::size_t n = at - start; n > 3; --n) fraction /= 10;
    }
    if (at != s.size()) return std::nullopt;
    const std::int64_t hours = count == 3 ? parts[0] : 0;
    const std::int64_t minutes = parts[count - 2], seconds = parts[count - 1];
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

// "start --> end [settings]" of SubRip and WebVTT.
std::optional<Cue> TimingLine(std::string_view line) {
    const std::size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos) return std::nullopt;
    std::string_view rest = Trim(line.substr(arrow + 3));
    rest = rest.substr(0, rest.find_first_of(" \t"));  // WebVTT's cue settings follow
    auto start = ClockTime(line.substr(0, arrow));
    auto end = ClockTime(rest);
    if (!start || !end) return std::nullopt;
    return Cue{*start, *end, {}};
}

void DecodeEntity(std::string_view text, std::size_t& i, std::string& out) {
    static constexpr std::pair<std::string_view, std::string_view> Entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},   {"&nbsp;", "\xC2\xA0"},
        {"&lrm;", ""},  {"&rlm;", ""}, {"&quot;", "\""}};
    for (auto [name, value] : Entities) {
        if (text.substr(i, name.size()) == name) {
            out += value;
            i += name.size() - 1;
            return;
        }
    }
    out += '&';
}

// A SubRip or WebVTT line without its tags (<i>, </font>, <c.x>, <00:01.000>) and without
// SubStation override blocks, which SubRip files copied from them often keep.
std::string PlainLine(std::string_view line, bool entities) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char* close = c == '<'                                                 ? ">"
                            : c == '{' && i + 1 < line.size() && line[i + 1] == '\\' ? "}"
                                                                                     : nullptr;
        if (close) {
            const std::size_t end = line.find(close, i + 1);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        if (c == '&' && entities)
            DecodeEntity(line, i, out);
        else
            out += c;
    }
    return out;
}

void AddCue(std::vector<Cue>& cues, Cue cue) {
    while (!cue.text.empty() && cue.text.back() == '\n') cue.text.pop_back();
    if (!cue.text.empty() && cue.end >= cue.start) cues.push_back(std::move(cue));
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// SubRip and WebVTT: a timing line opens a cue, its text runs to the next blank line. Cue
// numbers and identifiers, WebVTT's header and its NOTE and STYLE blocks hold no timing line
// and so are skipped.
std::vector<Cue> ParseTimedBlocks(std::string_view text, bool entities) {
    std::vector<Cue> cues;
    std::optional<Cue> open;
    std::string lastLine;  // the open cue's last text line
    for (std::size_t at = 0; at < text.size();) {
        std::string_view line = NextLine(text, at);
        if (auto timing = TimingLine(line)) {
            if (open) {
                // No blank line before this cue: its number went into the previous text.
                if (AllDigits(Trim(lastLine)))
                    open->text.resize(open->text.size() - lastLine.size() - 1);
                AddCue(cues, std::move(*open));
            }
            open = std::move(timing);
            lastLine.clear();
        } else if (Trim(line).empty()) {
            if (open) AddCue(cues, std::move(*open));
            open.reset();
        } else if (open) {
            lastLine = PlainLine(Trim(line), entities);
            open->text += lastLine;
            open->text += '\n';
        }
    }
    if (open) AddCue(cues, std::move(*open));
    return cues;
}

// Splits a SubStation "Dialogue:" line's value into `fields` fields; the last takes the rest.
std::vector<std::string_view> SplitFields(std::string_view value, std::size_t fields) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < fields) {
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos) break;
        out.push_back(Trim(value.substr(0, comma)));
        value.remove_prefix(comma + 1);
    }
    out.push_back(value);
    return out;
}

// A SubStation text without override blocks ({\i1}), its hard breaks (\N, \n) as new lines
// and its hard spaces (\h) as spaces.
std::string PlainSubStationText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t end = text.find('}', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'N' || next == 'n' || next == 'h') {
                out += next == 'h' ? ' ' : '\n';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// SubStation Alpha and Advanced SubStation: the [Events] section's Dialogue lines, their
// fields in the order its Format line gives (the usual order when it gives none).
std::vector<Cue> ParseSubStation(std::string_view text) {
    std::vector<std::string> format = {"layer",   "start",   "end",     "style",  "name",
                                       "marginl", "marginr", "marginv", "effect", "text"};
    std::vector<Cue> cues;
    bool inEvents = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view line = Trim(NextLine(text, at));
        if (!line.empty() && line.front() == '[') {
            inEvents = Lower(line) == "[events]";
            continue;
        }
        const std::size_t colon = line.find(':');
        if (!inEvents || colon == std::string_view::npos) continue;
        const std::string key = Lower(Trim(line.substr(0, colon)));
        const std::string_view value = line.substr(colon + 1);
        if (key == "format") {
            format.clear();
            for (std::string_view field : SplitFields(value, 64))
                format.push_back(Lower(Trim(field)));
            continue;
        }
        if (key != "dialogue") continue;
        const auto fields = SplitFields(value, format.size());
        if (fields.size() != format.size()) continue;
        Cue cue;
        bool timed[2] = {false, false};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (format[i] == "text") cue.text = PlainSubStationText(fields[i]);
            for (int edge = 0; edge < 2; ++edge) {
                if (format[i] != (edge == 0 ? "start" : "end")) continue;
                if (auto time = ClockTime(fields[i])) {
                    (edge == 0 ? cue.start : cue.end) = *time;
                    timed[edge] = true;
                }
            }
        }
        if (timed[0] && timed[1]) AddCue(cues, std::move(cue));
    }
    return cues;
}

}  // namespace

std::string PlainSubtitleText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (!out.empty()) out += '\n';
        out += PlainLine(NextLine(text, at), true);
    }
    return out;
}

std::vector<Cue> ParseSubtitles(std::string_view bytes, SubtitleFormat format,
                                const LegacyDecoder& legacy) {
    const std::string text = SubtitleTextAsUtf8(bytes, legacy);
    std::vector<Cue> cues;
    switch (format) {
        case SubtitleFormat::SubRip:
            cues = ParseTimedBlocks(text, false);
            break;
        case SubtitleFormat::WebVtt:
            cues = ParseTimedBlocks(text, true);
            break;
        case SubtitleFormat::SubStation:
            cues = ParseSubStation(text);
            break;
        case SubtitleFormat::Unknown:
            break;
    }
    std::stable_sort(cues.begin(), cues.end(),
                     [](const Cue& a, const Cue& b) { return a.start < b.start; });
    return cues;
}

}  // namespace platform
