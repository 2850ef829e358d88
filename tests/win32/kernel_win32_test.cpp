// The Windows kernel services: the named semaphore, the program path, the temporary folder
// and file replacement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "backend_fixture.h"
#include "platform/kernel_factory.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Win32Kernel, TheInstanceSemaphoreIsTakenOnceByItsName) {
    auto kernel = platform::MakeKernel();
    const std::string name = "minnow-test-" + std::to_string(GetCurrentProcessId()) + ".exe";
    EXPECT_TRUE(kernel->AcquireInstanceLock(name));
    // The object exists now: a second creation with the name is a second copy.
    EXPECT_FALSE(kernel->AcquireInstanceLock(name));
    // Another file name is another instance.
    EXPECT_TRUE(kernel->AcquireInstanceLock("other-" + name));
    // The names are the kernel's namespace, not files: nothing is written.
}

TEST(Win32Kernel, ProgramPathNamesThisExecutable) {
    auto kernel = platform::MakeKernel();
    const std::string path = kernel->ProgramPath();
    EXPECT_TRUE(path.ends_with("win32_unit_tests.exe")) << path;
    EXPECT_TRUE(std::filesystem::exists(win32_test::FromUtf8(path)));
}

TEST(Win32Kernel, TemporaryFolderIsTheSystemsWithOneFinalSeparator) {
    auto kernel = platform::MakeKernel();
    const std::string folder = kernel->TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder[folder.size() - 2], '\\');
    wchar_t system[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, system);
    // Compared without the final separator, which the C library's file status refuses.
    EXPECT_TRUE(
        std::filesystem::equivalent(win32_test::FromUtf8(folder.substr(0, folder.size() - 1)),
                                    std::filesystem::path(system).parent_path()));
}

TEST(Win32Kernel, ReplaceFileWritesEveryByteAlsoUnderAWideName) {
    auto kernel = platform::MakeKernel();
    win32_test::TempFolder folder;
    const std::vector<std::uint8_t> first = {0, 1, 0, 0, 7, 8, 9};
    const std::vector<std::uint8_t> second = {0, 1, 0, 0};
    for (const auto& name : {std::filesystem::path(L"DIGIFACE.TTF"),
                             std::filesystem::path(L"\u0426\u0438\u0444\u0440\u044b \u65e5.TTF")}) {
        const auto path = folder.path() / name;
        ASSERT_TRUE(kernel->ReplaceFile(win32_test::Utf8(path), first));
        ASSERT_TRUE(kernel->ReplaceFile(win32_test::Utf8(path), second));  // shorter: truncated
        EXPECT_EQ(ReadAll(path), second);
        EXPECT_TRUE(kernel->OwnsFile(win32_test::Utf8(path)));
    }
    EXPECT_FALSE(kernel->OwnsFile(win32_test::Utf8(folder.path())));
    EXPECT_FALSE(kernel->OwnsFile(win32_test::Utf8(folder.path() / "missing")));
    // A folder that is not there: false, nothing left behind.
    EXPECT_FALSE(kernel->ReplaceFile(win32_test::Utf8(folder.path() / "no" / "x.ttf"), first));
}

}  // namespace
