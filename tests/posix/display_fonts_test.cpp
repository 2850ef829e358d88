// The display fonts: where the font file goes, what is written, that the file is registered
// whatever the write said, and the sizes of the four fonts.
#include "shell/display_fonts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "fakes.h"
#include "platform/kernel_factory.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using minnow::DisplayFont;

using testing_support::TempFolder;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// scripts/setup installs it: without it these tests fail rather than skip unseen.
constexpr const char* NeedsFontTools =
    "no probe font: /usr/bin/python3 with python3-fonttools makes it";

// A TrueType font of a family no system has, whose "A" is exactly two em wide: text in it
// measures 2 * pixel height per letter, text in any substitute does not.
Bytes MakeProbeFont(const TempFolder& folder, const std::string& family) {
    const std::string path = folder / (family + ".ttf");
    const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((1900, 700)); pen.lineTo((1900, 0))
    pen.closePath()
    return pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "A"])
fb.setupCharacterMap({0x41: "A"})
fb.setupGlyf({".notdef": box(), "A": box()})
fb.setupHorizontalMetrics({".notdef": (2000, 100), "A": (2000, 100)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": sys.argv[2], "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
    const std::string scriptPath = folder / "probe.py";
    std::ofstream(scriptPath) << script;
    const std::string command =
        "/usr/bin/python3 '" + scriptPath + "' '" + path + "' '" + family + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return ReadFile(path);
}

constexpr platform::FontNumber ProbeFontNumber{90};

bool FamilyIsRegistered(platform::PictureStore& pictures, const std::string& family) {
    pictures.CreateFont(ProbeFontNumber, family, 20, false);
    return pictures.TextWidth(ProbeFontNumber, "AA") == 80;
}

std::string UniqueFamily(const char* what) {
    return std::string("MinnowProbe") + what + std::to_string(::getpid());
}

// --- the path ---------------------------------------------------------------------------------

TEST(TemporaryFolderPath, EndsInExactlyOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/run/user/1000", "/run/user/1000/"},
        {"/run/user/1000/", "/run/user/1000/"},
        {"/tmp//", "/tmp/"},
        {"/", "/"},
    };
    fakes::TestApp t;
    for (const auto& [folder, expected] : cases) {
        t.kernel.tempFolder = folder;
        EXPECT_EQ(minnow::TemporaryFolderPath(t.app), expected) << folder;
    }
}

// --- writing and registering ---------------------------------------------------------------

TEST(InstallDisplayFont, WritesTheFontPaddedToAMultipleOfFour) {
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {1, 4}, {4, 4}, {34858, 34860}, {34860, 34860}};
    for (const auto& [size, written] : sizes) {
        fakes::TestApp t;
        t.kernel.tempFolder = "/run/user/1000";
        Bytes font(size);
        for (std::size_t i = 0; i < size; ++i) font[i] = static_cast<std::uint8_t>(i % 251 + 1);
        minnow::InstallDisplayFont(t.app, font);
        ASSERT_EQ(t.kernel.files.size(), 1u);
        const auto& [path, bytes] = *t.kernel.files.begin();
        EXPECT_EQ(path, "/run/user/1000/DIGIFACE.TTF");
        ASSERT_EQ(bytes.size(), written) << size;
        EXPECT_TRUE(std::equal(font.begin(), font.end(), bytes.begin()));
        EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_TRUE(t.requesters.boxes.empty());
    }
}

TEST(InstallDisplayFont, WritesTheEmbeddedFont) {
    const auto embedded = minnow::EmbeddedFile("digiface.ttf");
    ASSERT_FALSE(embedded.empty()) << "the program holds no display font";
    fakes::TestApp t;
    minnow::InstallDisplayFont(t.app);
    const Bytes& bytes = t.kernel.files.at("/tmp/DIGIFACE.TTF");
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(bytes.size(), (embedded.size() + 3) / 4 * 4);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x00, 0x01, 0x00, 0x00}));
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes Padded(Bytes bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    return bytes;
}

TEST(InstallDisplayFont, RegistersTheFileInPlaceWhenTheWriteFails) {
    TempFolder folder;
    const std::string family = UniqueFamily("Left");
    const Bytes font = MakeProbeFont(folder, family);
    ASSERT_FALSE(font.empty()) << NeedsFontTools;
    // An earlier start left its file; this start cannot write.
    WriteBytes(folder / "DIGIFACE.TTF", Padded(font));
    fakes::TestApp t;
    t.kernel.tempFolder = folder.path();
    t.kernel.writable = false;
    ASSERT_FALSE(FamilyIsRegistered(t.pictures, family));
    minnow::InstallDisplayFont(t.app, font);
    EXPECT_TRUE(t.kernel.files.empty());
    EXPECT_TRUE(FamilyIsRegistered(t.pictures, family));
    EXPECT_TRUE(t.requesters.boxes.empty());
}

// A file of ours that can't be replaced but is not this font (damaged, cut short, another
// font) is passed over: the font comes from memory. Each case has a family of its own, as a
// registration lasts for the process.
TEST(InstallDisplayFont, PassesOverAFileInPlaceThatIsNotTheFont) {
    TempFolder folder;
    const std::string other = UniqueFamily("Other");
    const Bytes otherFont = MakeProbeFont(folder, other);
    ASSERT_FALSE(otherFont.empty()) << NeedsFontTools;
    struct Case {
        const char* label;
        Bytes (*inPlace)(const Bytes& font, const Bytes& otherFont);
    };
    const Case cases[] = {
        {"Damaged",
         [](const Bytes& font, const Bytes&) {
             Bytes damaged(font.size());
             for (std::size_t i = 0; i < damaged.size(); ++i)
                 damaged[i] = static_cast<std::uint8_t>(i * 37 + 11);
             return damaged;
         }},
        {"CutShort",
         [](const Bytes& font, const Bytes&) {
             return Bytes(font.begin(),
                          font.begin() + static_cast<std::ptrdiff_t>(font.size() / 2));
         }},
        {"AnotherFont", [](const Bytes&, const Bytes& otherFont) { return Padded(otherFont); }},
    };
    for (const Case& c : cases) {
        const std::string ours = UniqueFamily(c.label);
        const Bytes font = MakeProbeFont(folder, ours);
        ASSERT_FALSE(font.empty()) << NeedsFontTools;
        const Bytes inPlace = c.inPlace(font, otherFont);
        TempFolder runtime;
        WriteBytes(runtime / "DIGIFACE.TTF", inPlace);
        fakes::TestApp t;
        t.kernel.tempFolder = runtime.path();
        t.kernel.writable = false;
        minnow::InstallDisplayFont(t.app, font);
        EXPECT_TRUE(FamilyIsRegistered(t.pictures, ours)) << c.label;
        EXPECT_EQ(ReadFile(runtime / "DIGIFACE.TTF"), inPlace) << c.label;  // left as it was
    }
    fakes::TestApp after;
    EXPECT_FALSE(FamilyIsRegistered(after.pictures, other));  // the other font never loaded
}

// In a shared temporary folder another user may have put a file of that name first: it is
// never loaded, and the font comes from memory instead.
TEST(InstallDisplayFont, NeverLoadsAFileOfAnotherUser) {
    TempFolder folder;
    const std::string planted = UniqueFamily("Planted"), ours = UniqueFamily("Ours");
    const Bytes theirs = MakeProbeFont(folder, planted);
    const Bytes font = MakeProbeFont(folder, ours);
    ASSERT_FALSE(theirs.empty() || font.empty()) << NeedsFontTools;
    WriteBytes(folder / "DIGIFACE.TTF", theirs);
    fakes::TestApp t;
    t.kernel.tempFolder = folder.path();
    t.kernel.writable = false;  // the sticky bit keeps us from replacing it
    t.kernel.ownsExisting = false;
    minnow::InstallDisplayFont(t.app, font);
    EXPECT_FALSE(FamilyIsRegistered(t.pictures, planted));
    EXPECT_TRUE(FamilyIsRegistered(t.pictures, ours));
}

// The real kernel and the real registration, in a private runtime folder.
TEST(InstallDisplayFont, WritesAndRegistersThroughTheRealKernel) {
    TempFolder folder, runtime;
    const std::string family = UniqueFamily("Real");
    const Bytes font = MakeProbeFont(folder, family);
    ASSERT_FALSE(font.empty()) << NeedsFontTools;
    auto kernel = platform::MakeKernel();
    fakes::TestApp t;
    minnow::App app{.platform = {.windows = t.windows,
                                 .pictures = t.pictures,
                                 .media = t.media,
                                 .requesters = t.requesters,
                                 .desktop = t.desktop,
                                 .kernel = *kernel}};
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    minnow::InstallDisplayFont(app, font);
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    const Bytes written = ReadFile(runtime / "DIGIFACE.TTF");
    ASSERT_EQ(written.size(), (font.size() + 3) / 4 * 4);
    EXPECT_TRUE(std::equal(font.begin(), font.end(), written.begin()));
    EXPECT_TRUE(FamilyIsRegistered(t.pictures, family));
}

// --- the font table ------------------------------------------------------------------------

TEST(DisplayFonts, EmHeightsFollowTheScreensDpi) {
    struct Case {
        DisplayFont font;
        const char* family;
        bool bold;
        int at96, at120;
    };
    const Case cases[] = {
        {DisplayFont::FrameTitleFont, "Arial Black", false, 9, 12},
        {DisplayFont::TitleDisplayFont, "Tahoma", false, 11, 13},
        {DisplayFont::LengthDisplayFont, "Digiface", true, 15, 18},
        {DisplayFont::PositionDisplayFont, "Digiface", false, 27, 33},
    };
    for (const Case& c : cases) {
        for (const auto& [dpi, pixels] : {std::pair{96, c.at96}, std::pair{120, c.at120}}) {
            const auto request = minnow::DisplayFontRequestFor(c.font, dpi);
            EXPECT_EQ(request.family, c.family);
            EXPECT_EQ(request.pixelHeight, pixels) << c.family << " at " << dpi;
            EXPECT_EQ(request.bold, c.bold);
        }
    }
}

TEST(DisplayFonts, AreCreatedUnderTheirNumbers) {
    fakes::TestApp t;
    t.desktop.dpi = 120;
    const DisplayFont fonts[] = {DisplayFont::FrameTitleFont, DisplayFont::TitleDisplayFont,
                                 DisplayFont::LengthDisplayFont, DisplayFont::PositionDisplayFont};
    for (DisplayFont font : fonts) {
        EXPECT_EQ(t.pictures.TextWidth(font, "0:00:00"), 0);
        minnow::CreateDisplayFont(t.app, font);
        EXPECT_GT(t.pictures.TextWidth(font, "0:00:00"), 0);
    }
    // The bigger Digiface measures wider than the smaller one.
    EXPECT_GT(t.pictures.TextWidth(minnow::DisplayFont::PositionDisplayFont, "0:00:00"),
              t.pictures.TextWidth(minnow::DisplayFont::LengthDisplayFont, "0:00:00"));
}

}  // namespace
