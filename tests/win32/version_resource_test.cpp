// The program's version resource, compiled with windres, read back through Version.dll.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend_fixture.h"
#include "shell/version_fields.h"

namespace {

using minnow::FieldForm;
using minnow::Mask;
using minnow::ReadVersionFields;
using minnow::VersionField;
using win32_test::ProgramUnderTest;

TEST(VersionResource, TheProgramCarriesProductVersionAndCompany) {
    const std::string exe = ProgramUnderTest();
    ASSERT_FALSE(exe.empty()) << "MINNOW_EXE is not set";
    EXPECT_EQ(ReadVersionFields(exe, Mask(VersionField::ProductName), FieldForm::ValueOnly),
              "Minnow Player");
    EXPECT_EQ(ReadVersionFields(exe, Mask(VersionField::FileVersion), FieldForm::ValueOnly),
              "1.00.01");
    EXPECT_EQ(ReadVersionFields(exe, Mask(VersionField::CompanyName), FieldForm::ValueOnly),
              "Minnow Works");
    // Several fields come in the table's order, one per line, keys on request.
    // The language's display name is the system's own ("English (United States)" on
    // Windows, "English" under Wine).
    const std::string all =
        ReadVersionFields(exe,
                          Mask(VersionField::CompanyName) | Mask(VersionField::FileVersion) |
                              Mask(VersionField::Language),
                          FieldForm::KeyAndValue);
    EXPECT_TRUE(
        all.starts_with("FileVersion:\t1.00.01\nCompanyName:\tMinnow Works\nLanguage:\tEnglish"))
        << all;
    EXPECT_EQ(all.find('\0'), std::string::npos);
}

TEST(VersionResource, FilesWithoutABlockGiveNothing) {
    win32_test::TempFolder folder;
    const auto empty = folder.path() / "empty.exe";
    std::ofstream(empty).close();
    const auto text = folder.path() / "text.exe";
    std::ofstream(text) << "not a program";
    const std::uint32_t all = 0x1FFF & ~Mask(VersionField::Language);
    for (const auto& path : {folder.path() / "missing.exe", empty, text, folder.path()}) {
        EXPECT_EQ(ReadVersionFields(win32_test::Utf8(path), all, FieldForm::KeyAndValue), "")
            << path;
    }
}

// Mended: the wide functions read a program whose name is outside the system code page.
TEST(VersionResource, AProgramNamedOutsideTheCodePageIsRead) {
    const std::string exe = ProgramUnderTest();
    ASSERT_FALSE(exe.empty());
    win32_test::TempFolder folder;
    const auto copy = folder.path() /
                      L"\u043f\u0440\u043e\u0438\u0433\u0440\u044b\u0432\u0430\u0442\u0435\u043b"
                      L"\u044c \u03a9.exe";
    std::filesystem::copy_file(win32_test::FromUtf8(exe), copy);
    EXPECT_EQ(ReadVersionFields(win32_test::Utf8(copy), Mask(VersionField::ProductName),
                                FieldForm::ValueOnly),
              "Minnow Player");
}

}  // namespace
