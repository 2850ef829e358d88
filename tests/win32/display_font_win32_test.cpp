// The display font on Windows: the file written to the temporary folder is registered with
// the system's font table, and a font made by its face name then is that face.
#include <gtest/gtest.h>
#include "platform/win32/windows_api.h"

#include <string>

#include "backend_fixture.h"
#include "core/embedded_assets.h"
#include "platform/kernel_factory.h"
#include "platform/picture_store.h"

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool SystemKnowsFamily(const wchar_t* family) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, family, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, &NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

TEST(Win32DisplayFont, TheWrittenFileIsRegisteredAndDrawsInItsOwnFace) {
    ASSERT_FALSE(SystemKnowsFamily(L"Digiface")) << "the face must come from our file";
    auto kernel = platform::MakeKernel();
    win32_test::TempFolder folder;
    const std::string path = win32_test::Utf8(folder.path() / "DIGIFACE.TTF");
    const auto font = minnow::EmbeddedFile("digiface.ttf");
    ASSERT_TRUE(kernel->ReplaceFile(path, {font.begin(), font.end()}));
    ASSERT_TRUE(platform::PictureStore::RegisterFontFile(path));
    EXPECT_TRUE(SystemKnowsFamily(L"Digiface"));

    // Its digits differ from those of the face the system would put in its place.
    platform::PictureStore store;
    ASSERT_TRUE(store.CreateFont(platform::FontNumber{2}, "Digiface", 15, true));
    ASSERT_TRUE(store.CreateFont(platform::FontNumber{3}, "No Such Face", 15, true));
    EXPECT_NE(store.TextWidth(platform::FontNumber{2}, "0:00:00"),
              store.TextWidth(platform::FontNumber{3}, "0:00:00"));
    RemoveFontResourceW(win32_test::FromUtf8(path).c_str());
}

}  // namespace
