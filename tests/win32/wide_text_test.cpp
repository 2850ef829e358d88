// Text at the seam: UTF-8 in the program, UTF-16 for the system's wide functions.
#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"

namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

TEST(WideText, RoundTripsEveryPlane) {
    struct Case {
        std::string utf8;
        std::wstring utf16;
    } cases[] = {
        {"", L""},
        {"Minnow Player", L"Minnow Player"},
        {"C:\\Musik\\\xc3\x84rger.mp3", L"C:\\Musik\\\u00c4rger.mp3"},
        {"\xe6\x97\xa5\xe6\x9c\xac.avi", L"\u65e5\u672c.avi"},
        {"\xf0\x9f\x90\x9f", L"\U0001F41F"},  // a fish, outside the basic plane
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Widen(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Narrow(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(WideText, InvalidUtf8BecomesReplacementCharacters) {
    const std::wstring wide = Widen(
        "a\xff"
        "b");
    EXPECT_EQ(wide, L"a\uFFFDb");
}

}  // namespace
