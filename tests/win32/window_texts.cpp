// Prints the title of every visible top-level window whose title is the argument, then the
// texts of its child windows (a drop-down list: its chosen item), one per line, as UTF-8. Exits 1
// when no such window exists.
//
//   window_texts.exe "About Minnow Player"
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring Wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), length);
    return out;
}

// Asked of the window itself: GetWindowText reads only captions across processes, not the
// text of another program's edit box.
std::wstring TextOf(HWND window) {
    static wchar_t buffer[16384];
    buffer[0] = 0;
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 16384, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        GetWindowTextW(window, buffer, 16384);
    return buffer;
}

// A drop-down list shows its chosen item, which is not its window text.
std::wstring ShownText(HWND child) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (lstrcmpiW(cls, L"ComboBox") != 0) return TextOf(child);
    const LRESULT chosen = SendMessageW(child, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return TextOf(child);
    const LRESULT length = SendMessageW(child, CB_GETLBTEXTLEN, chosen, 0);
    if (length == CB_ERR || length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(child, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    const std::wstring text = ShownText(child);
    if (!text.empty() && IsWindowVisible(child)) std::printf("%s\n", Utf8(text.c_str()).c_str());
    return TRUE;
}

struct Search {
    std::wstring title;
    int found = 0;
};

BOOL CALLBACK PrintTop(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || TextOf(window) != search.title) return TRUE;
    ++search.found;
    std::printf("%s\n", Utf8(search.title.c_str()).c_str());
    EnumChildWindows(window, &PrintChild, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_texts TITLE\n");
        return 2;
    }
    Search search{Wide(argv[1])};
    EnumWindows(&PrintTop, reinterpret_cast<LPARAM>(&search));
    return search.found ? 0 : 1;
}
