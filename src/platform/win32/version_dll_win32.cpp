// The version block of a file through the system's version library, "Version.dll", loaded
// at run time and called by name. The wide functions take any file name.
#include "platform/win32/windows_api.h"

#include <cwctype>
#include <vector>

#include "platform/version_block.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

using GetSizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetInfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
using LanguageNameFunction = DWORD(WINAPI*)(DWORD, LPWSTR, DWORD);

// The library for the length of one call; released on every way out.
class VersionLibrary {
  public:
    VersionLibrary() : module_(LoadLibraryW(L"Version.dll")) {}
    ~VersionLibrary() {
        if (module_) FreeLibrary(module_);
    }
    VersionLibrary(const VersionLibrary&) = delete;
    VersionLibrary& operator=(const VersionLibrary&) = delete;

    template <typename Function>
    Function Get(const char* name) const {
        if (!module_) return nullptr;
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

  private:
    HMODULE module_;
};

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    }
    return true;
}

}  // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
    VersionLibrary library;
    auto getSize = library.Get<GetSizeFunction>("GetFileVersionInfoSizeW");
    if (!getSize) return 0;
    DWORD handle = 0;
    return getSize(win32::Widen(path).c_str(), &handle);
}

bool GetFileVersionInfo(const std::string& path, std::span<std::uint8_t> buffer) {
    VersionLibrary library;
    auto getInfo = library.Get<GetInfoFunction>("GetFileVersionInfoW");
    if (!getInfo || buffer.empty()) return false;
    return getInfo(win32::Widen(path).c_str(), 0, static_cast<DWORD>(buffer.size()),
                   buffer.data()) != FALSE;
}

std::optional<VersionValue> VerQueryValue(std::span<const std::uint8_t> block,
                                          std::string_view subBlock) {
    VersionLibrary library;
    auto query = library.Get<QueryFunction>("VerQueryValueW");
    if (!query || block.empty()) return std::nullopt;
    // The library may write into the block it is given; the caller's stays untouched.
    std::vector<std::uint8_t> copy(block.begin(), block.end());
    const std::wstring path = win32::Widen(subBlock);
    void* value = nullptr;
    UINT length = 0;
    if (!query(copy.data(), path.c_str(), &value, &length) || !value) return std::nullopt;
    const auto* begin = static_cast<const std::uint8_t*>(value);
    if (begin < copy.data() || begin > copy.data() + copy.size()) return std::nullopt;
    const std::size_t room = static_cast<std::size_t>(copy.data() + copy.size() - begin);

    VersionValue result;
    if (StartsWithNoCase(path, L"\\StringFileInfo\\")) {
        // A text's length counts characters, with or without its terminating zero.
        std::size_t characters = std::min<std::size_t>(length, room / sizeof(wchar_t));
        std::wstring text(reinterpret_cast<const wchar_t*>(begin), characters);
        if (const auto zero = text.find(L'\0'); zero != std::wstring::npos) text.resize(zero);
        result.isText = true;
        result.text = win32::Narrow(text);
    } else {
        result.bytes.assign(begin, begin + std::min<std::size_t>(length, room));
    }
    return result;
}

std::string VerLanguageName(std::uint16_t language) {
    VersionLibrary library;
    auto name = library.Get<LanguageNameFunction>("VerLanguageNameW");
    if (!name) return {};
    wchar_t buffer[128] = {};
    name(language, buffer, 128);
    buffer[127] = L'\0';
    return win32::Narrow(buffer);
}

}  // namespace platform
