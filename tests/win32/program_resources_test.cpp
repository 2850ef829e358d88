// The program's icon and manifest, read back from the executable as Windows reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "backend_fixture.h"

namespace {

using win32_test::ProgramUnderTest;

// The executable loaded as data: its resources without running any of it.
class ProgramImage {
  public:
    explicit ProgramImage(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ProgramImage() {
        if (module_) FreeLibrary(module_);
    }
    ProgramImage(const ProgramImage&) = delete;
    ProgramImage& operator=(const ProgramImage&) = delete;
    HMODULE get() const { return module_; }

    std::string Resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return data ? std::string(data, SizeofResource(module_, found)) : std::string();
    }

  private:
    HMODULE module_;
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramResources, TheIconHoldsEachSizeOfTheIconArt) {
    ProgramImage image(ProgramUnderTest());
    ASSERT_TRUE(image.get()) << "MINNOW_EXE: " << ProgramUnderTest();
    const std::string group =
        image.Resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(group.empty()) << "no icon group 1";
    auto* directory = reinterpret_cast<PBYTE>(const_cast<char*>(group.data()));
    for (int size : {16, 22, 24, 32, 48, 128, 256}) {
        SCOPED_TRACE(size);
        // The entry Windows picks for that size is one drawn at that size.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        const std::string icon =
            image.Resource(MAKEINTRESOURCEW(3) /* RT_ICON */, MAKEINTRESOURCEW(id));
        ASSERT_FALSE(icon.empty());
        if (size == 256) {
            // The largest goes in as the icon art's own PNG.
            const std::string art = FileBytes(MINNOW_TEST_ASSETS "/icons/minnow-256.png");
            ASSERT_FALSE(art.empty());
            EXPECT_TRUE(icon == art) << "the 256-pixel entry is not the icon art's PNG";
            continue;
        }
        HICON handle = CreateIconFromResourceEx(
            reinterpret_cast<PBYTE>(const_cast<char*>(icon.data())),
            static_cast<DWORD>(icon.size()), TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_TRUE(handle);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(handle, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(handle);
    }
}

TEST(ProgramResources, TheManifestDeclaresDpiAwarenessAndTheSupportedSystems) {
    ProgramImage image(ProgramUnderTest());
    ASSERT_TRUE(image.get());
    const std::string manifest =
        image.Resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no process manifest";
    for (const char* part : {
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm<",
             ">PerMonitorV2, PerMonitor</dpiAwareness>",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
         }) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

}  // namespace
