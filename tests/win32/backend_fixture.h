// Helpers for the Windows backend's tests: the program under test and a private folder.
#pragma once

// The backend's own view of the Windows API: the macros that clash with our names undone.
#include "platform/win32/windows_api.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace win32_test {

// The built minnow.exe, as the test's environment names it (a Wine path), "" when unset.
inline std::string ProgramUnderTest() {
    const char* path = std::getenv("MINNOW_EXE");
    return path ? path : "";
}

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        path_ = std::filesystem::path(base) /
                (L"minnow-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// UTF-8 of a path, as the platform interfaces take it.
inline std::string Utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path a UTF-8 text names.
inline std::filesystem::path FromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace win32_test
