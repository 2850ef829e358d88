// Cue files as people find them next to films: each case is a small file and the cues a
// player must show from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cue_timeline.h"
#include "platform/subtitles.h"

namespace platform {

void PrintTo(const Cue& cue, std::ostream* os) {
    *os << "{" << cue.start << ", " << cue.end << ", \"" << cue.text << "\"}";
}

namespace {

struct CueFileCase {
    const char* name;
    SubtitleFormat format;
    std::string contents;
    std::vector<Cue> cues;
};

// A legacy code page that can't be mistaken for Windows-1252: high bytes as [xx].
std::string MarkedLegacy(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "[%02x]", b);
        out += hex;
    }
    return out;
}

const CueFileCase CueFiles[] = {
    {"SubRipPlain",
     SubtitleFormat::SubRip,
     "1\n00:00:01,000 --> 00:00:03,000\nHello\n\n2\n00:00:04,500 --> 00:00:05,250\nTwo\nlines\n",
     {{1000, 3000, "Hello"}, {4500, 5250, "Two\nlines"}}},
    {"SubRipCrlfAndBom",
     SubtitleFormat::SubRip,
     "\xEF\xBB\xBF"
     "1\r\n00:00:01,000 --> 00:00:02,000\r\nFirst\r\nline two\r\n\r\n"
     "2\r\n00:00:02,000 --> 00:00:03,000\r\nSecond\r\n",
     {{1000, 2000, "First\nline two"}, {2000, 3000, "Second"}}},
    {"SubRipLoneCarriageReturns",
     SubtitleFormat::SubRip,
     "1\r00:00:01,000 --> 00:00:02,000\rMac\r\r",
     {{1000, 2000, "Mac"}}},
    {"SubRipMissingNumbers",
     SubtitleFormat::SubRip,
     "00:00:01,000 --> 00:00:02,000\nNo number\n\n00:00:03,000 --> 00:00:04,000\nNone here\n",
     {{1000, 2000, "No number"}, {3000, 4000, "None here"}}},
    {"SubRipMissingBlankLine",
     SubtitleFormat::SubRip,
     "1\n00:00:01,000 --> 00:00:02,000\nFirst\n2\n00:00:03,000 --> 00:00:04,000\nSecond\n",
     {{1000, 2000, "First"}, {3000, 4000, "Second"}}},
    {"SubRipTagsStripped",
     SubtitleFormat::SubRip,
     "1\n00:00:01,000 --> 00:00:02,000\n<i>Slanted</i> and <font color=\"#ff0\">gold</font>\n"
     "{\\an8}<b>Top</b> 1 < 2\n",
     {{1000, 2000, "Slanted and gold\nTop 1 < 2"}}},
    {"SubRipOutOfOrder",
     SubtitleFormat::SubRip,
     "2\n00:00:05,000 --> 00:00:06,000\nLater\n\n1\n00:00:01,000 --> 00:00:02,000\nEarlier\n",
     {{1000, 2000, "Earlier"}, {5000, 6000, "Later"}}},
    {"SubRipOverlapsKept",
     SubtitleFormat::SubRip,
     "1\n00:00:01,000 --> 00:00:04,000\nLong\n\n2\n00:00:02,000 --> 00:00:03,000\nShort\n",
     {{1000, 4000, "Long"}, {2000, 3000, "Short"}}},
    {"SubRipBrokenCuesDropped",
     SubtitleFormat::SubRip,
     "1\n00:00:0x,000 --> 00:00:02,000\nBad time\n\n2\n00:00:05,000 --> 00:00:04,000\nBackwards\n"
     "\n3\n00:00:06,000 --> 00:00:07,000\n\n4\n00:00:08,000 --> 00:00:09,000\nKept\n",
     {{8000, 9000, "Kept"}}},
    {"SubRipNotUtf8UsesLegacy",
     SubtitleFormat::SubRip,
     "1\n00:00:01,000 --> 00:00:02,000\nCaf\xE9\n",
     {{1000, 2000, "Caf[e9]"}}},
    {"SubRipUtf16",
     SubtitleFormat::SubRip,
     std::string("\xFF\xFE"
                 "0\0"
                 ":\0"
                 "0\0"
                 "1\0"
                 ",\0"
                 "0\0"
                 "-\0"
                 "-\0"
                 ">\0"
                 "0\0"
                 ":\0"
                 "0\0"
                 "2\0"
                 ",\0"
                 "0\0"
                 "\n\0"
                 "\xE9\0"
                 "\n\0",
                 38),
     {{1000, 2000, "\xC3\xA9"}}},
    {"SubRipNothingInIt", SubtitleFormat::SubRip, "just some words\nand no times\n", {}},
    {"WebVttWithHeaderNoteAndSettings",
     SubtitleFormat::WebVtt,
     "WEBVTT - a film\n\nNOTE made by hand\n\nSTYLE\n::cue { color: red }\n\nintro\n"
     "00:01.000 --> 00:03.000 line:90% align:center\n<v Ann>Hi</v> &amp; <c.loud>bye</c>\n"
     "\n01:00:00.000 --> 01:00:01.500\nAn <00:00:00.500>hour&nbsp;in\n",
     {{1000, 3000, "Hi & bye"}, {3600000, 3601500, "An hour\xC2\xA0in"}}},
    {"SubStationAss",
     SubtitleFormat::SubStation,
     "[Script Info]\nTitle: x\n\n[V4+ Styles]\nFormat: Name, Fontname\nStyle: Default,Arial\n\n"
     "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
     "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,{\\i1}Hello{\\i0}, you\\Nthere\n"
     "Comment: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,not shown\n"
     "Dialogue: 0,0:00:00.50,0:00:00.75,Default,,0,0,0,,Hard\\hspace\n",
     {{500, 750, "Hard space"}, {1000, 3500, "Hello, you\nthere"}}},
    {"SubStationOwnFieldOrder",
     SubtitleFormat::SubStation,
     "[Events]\r\nFormat: Start, End, Text\r\nDialogue: 0:00:02.00,0:00:04.00,Short, form\r\n",
     {{2000, 4000, "Short, form"}}},
    {"SubStationDialogueOutsideEvents",
     SubtitleFormat::SubStation,
     "[Script Info]\nDialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,Not an event\n",
     {}},
};

class CueFileTest : public ::testing::TestWithParam<CueFileCase> {};

TEST_P(CueFileTest, GivesTheCuesAPlayerShows) {
    const CueFileCase& c = GetParam();
    EXPECT_EQ(ParseSubtitles(c.contents, c.format, &MarkedLegacy), c.cues);
}

INSTANTIATE_TEST_SUITE_P(Files, CueFileTest, ::testing::ValuesIn(CueFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CueFileTest, LegacyCodePageDefaultsToWindows1252) {
    const auto cues = ParseSubtitles(
        "1\n00:00:01,000 --> 00:00:02,000\n\x93"
        "Caf\xE9\x94 \x80\n",
        SubtitleFormat::SubRip, nullptr);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].text,
              "\xE2\x80\x9C"
              "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC");
}

// A two-hour film's worth of cues, some 2 MB, parses whole and in order.
TEST(CueFileTest, LargeFileParsesWhole) {
    std::string file;
    int count = 0;
    for (; file.size() < 2'000'000; ++count) {
        const int s = count * 2;
        char timing[64];
        std::snprintf(timing, sizeof timing, "%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\n",
                      s / 3600, s / 60 % 60, s % 60, s / 3600, s / 60 % 60, s % 60 + 1);
        file += std::to_string(count + 1) + "\n" + timing + "Line number " + std::to_string(count) +
                " with some words to make it as long as a real one\n\n";
    }
    const auto cues = ParseSubtitles(file, SubtitleFormat::SubRip, nullptr);
    ASSERT_EQ(cues.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(cues.back().start, (count - 1) * 2000);
    EXPECT_EQ(cues.back().text, "Line number " + std::to_string(count - 1) +
                                    " with some words to make it as long as a real one");
    const CueTimeline timeline(cues);
    EXPECT_EQ(timeline.TextAt((count - 1) * 2000 + 1200), cues.back().text);
}

TEST(CueTimelineTest, ShowsEachCueFromItsStartUpToItsEnd) {
    const CueTimeline timeline(
        {{5000, 6000, "late"}, {1000, 9000, "long"}, {2000, 3000, "short"}, {3000, 4000, "next"}});
    const struct {
        std::int64_t time;
        const char* text;
    } cases[] = {{0, ""},
                 {999, ""},
                 {1000, "long"},
                 {2000, "long\nshort"},
                 {2999, "long\nshort"},
                 {3000, "long\nnext"},
                 {4500, "long"},
                 {5500, "long\nlate"},
                 {8999, "long"},
                 {9000, ""}};
    for (const auto& c : cases) EXPECT_EQ(timeline.TextAt(c.time), c.text) << "at " << c.time;
    EXPECT_EQ(CueTimeline().TextAt(1000), "");
}

// A track read again after a seek brings its cues again; they show once.
TEST(CueTimelineTest, AddedCuesKeepTheirOrderAndShowOnce) {
    CueTimeline timeline;
    for (const Cue& cue :
         {Cue{4000, 5000, "third"}, Cue{1000, 6000, "first"}, Cue{2000, 3000, "second"},
          Cue{1000, 6000, "first"}, Cue{2000, 3000, "second"}})
        timeline.Add(cue);
    EXPECT_EQ(timeline.TextAt(2500), "first\nsecond");
    EXPECT_EQ(timeline.TextAt(4500), "first\nthird");
    EXPECT_EQ(timeline.TextAt(5500), "first");
    EXPECT_EQ(timeline.TextAt(6000), "");
}

TEST(CueTextTest, MarkupOfAnEmbeddedTrackIsStripped) {
    EXPECT_EQ(PlainSubtitleText("<i>Who</i> &amp; <span foreground=\"red\">why</span>\r\n2 &lt; 3"),
              "Who & why\n2 < 3");
}

TEST(SideSubtitleTest, NamesAndFormats) {
    EXPECT_EQ(SideSubtitleNames("/films/My.Film.avi"),
              (std::vector<std::string>{"/films/My.Film.srt", "/films/My.Film.ass",
                                        "/films/My.Film.ssa", "/films/My.Film.vtt"}));
    EXPECT_EQ(SideSubtitleNames("/films.d/noext")[0], "/films.d/noext.srt");
    EXPECT_EQ(SideSubtitleNames("C:\\films.d\\clip.mkv")[3], "C:\\films.d\\clip.vtt");

    const struct {
        const char* media;
        const char* candidate;
        bool matches;
    } cases[] = {{"Film.avi", "film.SRT", true},   {"Film.avi", "FILM.vtt", true},
                 {"Film.avi", "Film.ass", true},   {"Film.avi", "Film.txt", false},
                 {"Film.avi", "Film2.srt", false}, {"Film.avi", "Film.avi", false},
                 {"a.b.mkv", "A.B.ssa", true},     {"a.b.mkv", "a.srt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSideSubtitleIgnoringCase(c.media, c.candidate), c.matches)
            << c.media << " / " << c.candidate;
    EXPECT_EQ(SubtitleFormatOfName("x.SsA"), SubtitleFormat::SubStation);
    EXPECT_EQ(SubtitleFormatOfName("x.srt.bak"), SubtitleFormat::Unknown);
}

}  // namespace
}  // namespace platform
