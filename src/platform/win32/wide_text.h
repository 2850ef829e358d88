// Text at the Windows seam: the program's strings are UTF-8, the system's wide functions
// take UTF-16. Invalid UTF-8 becomes U+FFFD, so every file name the system gave us comes
// back unchanged and any other text still shows.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace platform::win32
