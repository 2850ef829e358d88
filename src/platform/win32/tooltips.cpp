#include "platform/win32/tooltips.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

void SetToolTip(HWND owner, HWND& tooltips, HWND control, const std::string& name, bool shown) {
    if (!tooltips && shown) {
        tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    if (!tooltips) return;
    std::wstring text = Widen(name);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    if (!shown) {
        SendMessageW(tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // The query copies the tool's present text: into a buffer of its own.
    wchar_t present[1024] = {};
    tool.lpszText = present;
    const bool known =
        SendMessageW(tooltips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
    tool.lpszText = text.data();
    SendMessageW(tooltips, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

}  // namespace platform::win32
