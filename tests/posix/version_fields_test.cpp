// The version block: its writer, the readers shaped like the Windows version library, and
// ReadVersionFields on real ELF files that carry the block in their ".minnow_version" section.
#include "shell/version_fields.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/version_block.h"

namespace {

namespace fs = std::filesystem;
using minnow::FieldForm;
using minnow::Mask;
using minnow::ReadVersionFields;
using minnow::VersionField;
using Bytes = std::vector<std::uint8_t>;

using testing_support::TempFolder;

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An ELF executable (a copy of /bin/true) carrying the block as the build stores it.
std::string MakeElfWithBlock(const TempFolder& folder, const Bytes& block,
                             const std::string& name = "fixture") {
    const std::string blockPath = folder / (name + ".bin");
    const std::string elf = folder / name;
    WriteFile(blockPath, block);
    const std::string log = folder / "objcopy.log";
    // objcopy warns that the section lies outside every segment; nothing needs it loaded.
    const std::string command = "objcopy --add-section .minnow_version='" + blockPath +
                                "' --set-section-flags .minnow_version=alloc,readonly /bin/true '" +
                                elf + "' 2>'" + log + "'";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << command << "\n"
        << std::string(std::istreambuf_iterator<char>(std::ifstream(log).rdbuf()), {});
    return elf;
}

struct Field {
    VersionField bit;
    const char* key;
    const char* value;
};

// Every string field, each with a value of its own.
const Field Fields[] = {
    {VersionField::FileVersion, "FileVersion", "1.00.25"},
    {VersionField::FileDescription, "FileDescription", "Minnow Player media player"},
    {VersionField::LegalCopyright, "LegalCopyright", "Copyright (C) Minnow Works"},
    {VersionField::InternalName, "InternalName", "minnow-internal"},
    {VersionField::OriginalFilename, "OriginalFilename", "minnow"},
    {VersionField::ProductName, "ProductName", "Minnow Player"},
    {VersionField::ProductVersion, "ProductVersion", "1.00.25 beta"},
    {VersionField::CompanyName, "CompanyName", "Minnow Works"},
    {VersionField::LegalTrademarks, "LegalTrademarks", "Minnow is a mark of Minnow Works"},
    {VersionField::SpecialBuild, "SpecialBuild", "special"},
    {VersionField::PrivateBuild, "PrivateBuild", "private"},
    {VersionField::Comments, "Comments", "a small teal fish"},
};

platform::VersionBlockContents AllFields(std::uint16_t language = 0x0409,
                                         std::uint16_t codePage = 1200) {
    platform::VersionBlockContents c;
    c.fileVersion[0] = 1, c.fileVersion[2] = 25;
    c.language = language;
    c.codePage = codePage;
    // Written in an order unlike the mask order: the reader follows the mask's order.
    for (auto it = std::rbegin(Fields); it != std::rend(Fields); ++it)
        c.strings.emplace_back(it->key, it->value);
    return c;
}

Bytes Block(const platform::VersionBlockContents& c) { return platform::BuildVersionBlock(c); }

std::optional<std::string> Text(const Bytes& block, const std::string& path) {
    auto v = platform::VerQueryValue(block, path);
    if (!v || !v->isText) return std::nullopt;
    return v->text;
}

// --- the block itself --------------------------------------------------------------------

TEST(VersionBlock, HasTheStandardLayout) {
    const Bytes block =
        Block(platform::StandardVersionContents("Minnow Player", "1.00.25", "Minnow Works"));
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block.size() % 4, 0u);
    const auto u16 = [&](std::size_t at) { return block[at] | (block[at + 1] << 8); };
    EXPECT_LE(static_cast<std::size_t>(u16(0)), block.size());
    EXPECT_EQ(u16(2), 52);  // the VS_FIXEDFILEINFO
    EXPECT_EQ(u16(4), 0);   // binary
    // Key "VS_VERSION_INFO" in UTF-16LE with its zero, then padding to offset 40.
    const std::u16string key = u"VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) EXPECT_EQ(u16(6 + 2 * i), key[i]) << i;
    EXPECT_EQ(u16(36), 0);
    EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 44), (Bytes{0xBD, 0x04, 0xEF, 0xFE}));

    auto fixed = platform::VerQueryValue(block, "\\");
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->bytes.size(), 52u);
    const auto u32 = [&](std::size_t at) {
        const auto& b = fixed->bytes;
        return std::uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    EXPECT_EQ(u32(0), 0xFEEF04BDu);
    EXPECT_EQ(u32(8), 0x00010000u);   // file version 1.0
    EXPECT_EQ(u32(12), 0x00190000u);  // .25.0
    EXPECT_EQ(u32(16), 0x00010000u);  // product version the same
    EXPECT_EQ(u32(20), 0x00190000u);
    EXPECT_EQ(u32(36), 1u);  // an application

    EXPECT_EQ(platform::VerQueryValue(block, "\\VarFileInfo\\Translation")->bytes,
              (Bytes{0x09, 0x04, 0xB0, 0x04}));
    const std::pair<const char*, const char*> standard[] = {
        {"ProductName", "Minnow Player"}, {"FileVersion", "1.00.25"},
        {"CompanyName", "Minnow Works"},  {"FileDescription", "Minnow Player"},
        {"InternalName", "minnow"},       {"OriginalFilename", "minnow"},
        {"ProductVersion", "1.00.25"},    {"LegalCopyright", "Copyright (C) Minnow Works"},
    };
    for (const auto& [key, value] : standard)
        EXPECT_EQ(Text(block, std::string("\\StringFileInfo\\040904B0\\") + key), value) << key;
}

TEST(VersionBlock, QueriesMatchKeysWithoutRegardToCase) {
    const Bytes block = Block(AllFields());
    EXPECT_EQ(Text(block, "\\stringfileinfo\\040904b0\\PRODUCTNAME"), "Minnow Player");
    EXPECT_TRUE(platform::VerQueryValue(block, "\\varfileinfo\\translation"));
    EXPECT_FALSE(platform::VerQueryValue(block, "\\StringFileInfo\\040904B0\\ProductNam"));
    EXPECT_FALSE(platform::VerQueryValue(block, "\\StringFileInfo\\040704B0\\ProductName"));
    EXPECT_FALSE(platform::VerQueryValue(block, "\\StringFileInfo\\\\ProductName"));
}

TEST(VersionBlock, TextRoundTripsThroughUtf16) {
    platform::VersionBlockContents c;
    const std::string company = "Fisch & S\xC3\xB6hne \xE2\x80\x94 \xE9\xB1\xBC \xF0\x9F\x90\x9F";
    c.strings = {{"CompanyName", company}, {"Comments", ""}};
    const Bytes block = Block(c);
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904B0\\CompanyName"), company);
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904B0\\Comments"), "");
}

TEST(VersionBlock, LanguageNames) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0409, "English (United States)"}, {0x0407, "German (Germany)"},
        {0x040C, "French (France)"},         {0x0809, "English (United Kingdom)"},
        {0x0000, "Language Neutral"},        {0x7777, "Language Neutral"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(platform::VerLanguageName(id), name) << id;
}

// Damaged blocks: never found wrongly, never read outside the data (ASan watches the
// exactly sized copies).
TEST(VersionBlock, DamagedBlocksAreNotFoundAndNeverReadOutOfBounds) {
    const Bytes good = Block(AllFields());
    const char* paths[] = {"\\", "\\VarFileInfo\\Translation",
                           "\\StringFileInfo\\040904B0\\ProductName",
                           "\\StringFileInfo\\040904B0\\Comments"};
    const auto queryAll = [&](const Bytes& block) {
        int found = 0;
        for (const char* p : paths) found += platform::VerQueryValue(block, p).has_value();
        return found;
    };

    const std::size_t rootLength = good[0] | (good[1] << 8);
    for (std::size_t n = 0; n < good.size(); ++n) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const int found = queryAll(cut);
        if (n < rootLength) {
            EXPECT_EQ(found, 0) << "truncated to " << n;
        }
    }

    Bytes longRoot = good;
    longRoot[0] = longRoot[1] = 0xFF;
    EXPECT_EQ(queryAll(longRoot), 0);

    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes mutated = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
        queryAll(mutated);
        Bytes garbage(random() % 512);
        for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
        if (garbage.size() >= 2) garbage[0] = static_cast<std::uint8_t>(garbage.size());
        queryAll(garbage);
    }
}

TEST(VersionBlock, FoundInTheElfSectionOnly) {
    TempFolder folder;
    const Bytes block = Block(AllFields());
    const std::string elf = MakeElfWithBlock(folder, block);
    ASSERT_EQ(platform::GetFileVersionInfoSize(elf), block.size());
    Bytes read(block.size());
    ASSERT_TRUE(platform::GetFileVersionInfo(elf, read));
    EXPECT_EQ(read, block);

    EXPECT_EQ(platform::GetFileVersionInfoSize("/bin/true"), 0u);
    EXPECT_EQ(platform::GetFileVersionInfoSize(folder / "missing"), 0u);
    EXPECT_EQ(platform::GetFileVersionInfoSize(folder.path()), 0u);
    // A raw block is not an executable.
    EXPECT_EQ(platform::GetFileVersionInfoSize(folder / "fixture.bin"), 0u);
}

TEST(VersionBlock, FoundInEveryElfClassAndByteOrder) {
    TempFolder folder;
    const Bytes block = Block(AllFields());
    const std::string blockPath = folder / "block.bin";
    WriteFile(blockPath, block);
    for (const char* target : {"elf64-x86-64", "elf32-i386", "elf64-big", "elf32-big"}) {
        const std::string object = folder / (std::string(target) + ".o");
        const std::string command = std::string("objcopy -I binary -O ") + target +
                                    " --rename-section .data=.minnow_version '" + blockPath +
                                    "' '" + object + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(platform::GetFileVersionInfoSize(object), block.size()) << target;
        EXPECT_EQ(ReadVersionFields(object, Mask(VersionField::ProductName), FieldForm::ValueOnly),
                  "Minnow Player")
            << target;
    }
}

TEST(VersionBlock, DamagedExecutablesAreReadSafely) {
    TempFolder folder;
    const Bytes block = Block(AllFields());
    const Bytes elf = ReadFile(MakeElfWithBlock(folder, block));
    ASSERT_GT(elf.size(), 64u);
    const std::string path = folder / "damaged";
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = elf;
        if (round % 2) {
            damaged.resize(random() % elf.size());
        } else {
            // Header fields and section headers (at the end) are where lengths live.
            for (int i = 0; i < 6; ++i) {
                const std::size_t at = i < 3 ? random() % 64 : elf.size() - 1 - random() % 2048;
                damaged[at] = static_cast<std::uint8_t>(random());
            }
        }
        WriteFile(path, damaged);
        const std::uint32_t size = platform::GetFileVersionInfoSize(path);
        if (size == 0 || size > (1u << 20)) continue;
        Bytes read(size);
        if (platform::GetFileVersionInfo(path, read)) platform::VerQueryValue(read, "\\");
    }
}

// --- ReadVersionFields --------------------------------------------------------------------

class ReadVersionFieldsTest : public testing::Test {
  protected:
    TempFolder folder;
    std::string all = MakeElfWithBlock(folder, Block(AllFields()), "all");
};

TEST_F(ReadVersionFieldsTest, EachBitWithAndWithoutItsKey) {
    for (const Field& f : Fields) {
        EXPECT_EQ(ReadVersionFields(all, Mask(f.bit), FieldForm::ValueOnly), f.value) << f.key;
        EXPECT_EQ(ReadVersionFields(all, Mask(f.bit), FieldForm::KeyAndValue),
                  std::string(f.key) + ":\t" + f.value);
    }
    EXPECT_EQ(ReadVersionFields(all, Mask(VersionField::Language), FieldForm::ValueOnly),
              "English (United States)");
    EXPECT_EQ(ReadVersionFields(all, Mask(VersionField::Language), FieldForm::KeyAndValue),
              "Language:\tEnglish (United States)");
    EXPECT_EQ(ReadVersionFields(all, 0, FieldForm::KeyAndValue), "");
}

TEST_F(ReadVersionFieldsTest, FieldsComeInMaskOrderOnePerLine) {
    std::string expected;
    for (const Field& f : Fields) expected += std::string(f.key) + ":\t" + f.value + "\n";
    expected += "Language:\tEnglish (United States)";
    EXPECT_EQ(ReadVersionFields(all, 0x1FFF, FieldForm::KeyAndValue), expected);
    // The three reads of start-up, and all three at once in bit order.
    EXPECT_EQ(ReadVersionFields(all, 32, FieldForm::ValueOnly), "Minnow Player");
    EXPECT_EQ(ReadVersionFields(all, 1, FieldForm::ValueOnly), "1.00.25");
    EXPECT_EQ(ReadVersionFields(all, 128, FieldForm::ValueOnly), "Minnow Works");
    EXPECT_EQ(ReadVersionFields(all, 32 | 1 | 128, FieldForm::ValueOnly),
              "1.00.25\nMinnow Player\nMinnow Works");
}

TEST_F(ReadVersionFieldsTest, MissingFieldsAreLeftOutWithoutBlankLines) {
    const std::string standard = MakeElfWithBlock(
        folder,
        Block(platform::StandardVersionContents("Minnow Player", "1.00.01", "Minnow Works")),
        "standard");
    EXPECT_EQ(ReadVersionFields(standard, Mask(VersionField::Comments), FieldForm::KeyAndValue),
              "");
    EXPECT_EQ(ReadVersionFields(standard, 256 | 32 | 512 | 4096, FieldForm::ValueOnly),
              "Minnow Player\nEnglish (United States)");
}

TEST_F(ReadVersionFieldsTest, TheTranslationTableChoosesTheStringTable) {
    const std::string german = MakeElfWithBlock(folder, Block(AllFields(0x0407, 1252)), "german");
    EXPECT_EQ(ReadVersionFields(german, 32 | 4096, FieldForm::KeyAndValue),
              "ProductName:\tMinnow Player\nLanguage:\tGerman (Germany)");
}

TEST_F(ReadVersionFieldsTest, WithoutATranslationTableOnlyAnEmptyLanguageRemains) {
    Bytes block = Block(AllFields());
    // Rename the "Translation" value so the table is not found.
    const std::u16string key = u"Translation";
    const Bytes needle(reinterpret_cast<const std::uint8_t*>(key.data()),
                       reinterpret_cast<const std::uint8_t*>(key.data() + key.size()));
    auto at = std::search(block.begin(), block.end(), needle.begin(), needle.end());
    ASSERT_NE(at, block.end());
    *at = 'X';
    const std::string elf = MakeElfWithBlock(folder, block, "untranslated");
    EXPECT_EQ(ReadVersionFields(elf, 32 | 4096, FieldForm::KeyAndValue), "Language:\t");
    EXPECT_EQ(ReadVersionFields(elf, 32 | 4096, FieldForm::ValueOnly), "");
}

TEST_F(ReadVersionFieldsTest, FilesWithoutAReadableBlockGiveNothing) {
    const std::string empty = folder / "empty";
    WriteFile(empty, {});
    const std::string text = folder / "text";
    WriteFile(text, Bytes(100, 'x'));
    Bytes corrupt = Block(AllFields());
    corrupt[0] = 0xFF, corrupt[1] = 0x7F;  // root longer than the section
    const std::string damaged = MakeElfWithBlock(folder, corrupt, "corrupt");
    const std::string paths[] = {folder / "missing", folder.path(), empty, text, "/bin/true"};
    for (const auto& path : paths)
        EXPECT_EQ(ReadVersionFields(path, 0x1FFF, FieldForm::KeyAndValue), "") << path;
    // A damaged block is read but yields no field; only the language line, asked for, stays.
    EXPECT_EQ(ReadVersionFields(damaged, 0x0FFF, FieldForm::KeyAndValue), "");
    EXPECT_EQ(ReadVersionFields(damaged, 0x1FFF, FieldForm::KeyAndValue), "Language:\t");
}

TEST_F(ReadVersionFieldsTest, ABlockOf32KiBOrMoreDoesNotFitTheSignedSize) {
    platform::VersionBlockContents c = AllFields();
    c.strings.emplace_back("Comments", std::string(17000, 'c'));
    const Bytes block = Block(c);
    ASSERT_GE(block.size(), 32768u);
    ASSERT_LT(block.size(), 65536u);
    ASSERT_EQ(Text(block, "\\StringFileInfo\\040904B0\\ProductName"), "Minnow Player");
    EXPECT_EQ(ReadVersionFields(MakeElfWithBlock(folder, block, "big"), 32, FieldForm::ValueOnly),
              "");
    // Beyond 64 KiB no node length can hold it: the writer makes no block at all.
    c.strings.emplace_back("PrivateBuild", std::string(17000, 'p'));
    EXPECT_TRUE(Block(c).empty());
}

}  // namespace
