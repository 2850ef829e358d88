// Modal requesters on the Windows API: MessageBoxW and the common open-file dialog.
#include "platform/win32/windows_api.h"

#include <vector>

#include "platform/requesters_factory.h"
#include "platform/win32/modal_state.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

// Our active window, or none: a box is owned only by a window of this process.
HWND OwnWindow() {
    HWND active = GetActiveWindow();
    if (!active) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(active, &process);
    return process == GetCurrentProcessId() ? active : nullptr;
}

// "label|patterns|label|patterns" becomes the dialog's list of zero-terminated strings; a
// last label without patterns is dropped.
std::wstring FilterList(const std::string& filters) {
    std::vector<std::wstring> parts;
    std::string::size_type start = 0;
    while (start <= filters.size()) {
        const auto bar = filters.find('|', start);
        const auto end = bar == std::string::npos ? filters.size() : bar;
        parts.push_back(win32::Widen(filters.substr(start, end - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::wstring list;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        list += parts[i] + L'\0';
        list += (parts[i + 1].empty() ? std::wstring(L"*.*") : parts[i + 1]) + L'\0';
    }
    list += L'\0';
    return list;
}

class Win32Requesters final : public Requesters {
  public:
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override {
        const UINT type = MB_OK | (icon == BoxIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION);
        win32::ModalScope modal;
        MessageBoxW(OwnWindow(), win32::Widen(text).c_str(), win32::Widen(caption).c_str(), type);
    }

    std::string OpenFile(const std::string& title, const std::string& initialFile,
                         const std::string& filters, int preselected) override {
        // Room for the longest path the wide functions take.
        std::vector<wchar_t> file(32768, L'\0');
        const std::wstring initial = win32::Widen(initialFile);
        if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
        const std::wstring filterList = FilterList(filters);
        const std::wstring caption = win32::Widen(title);

        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = OwnWindow();
        dialog.lpstrFilter = filterList.c_str();
        dialog.nFilterIndex = static_cast<DWORD>(preselected > 0 ? preselected : 1);
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        win32::ModalScope modal;
        if (!GetOpenFileNameW(&dialog)) return {};
        return win32::Narrow(file.data());
    }
};

}  // namespace

std::unique_ptr<Requesters> MakeRequesters() { return std::make_unique<Win32Requesters>(); }

}  // namespace platform
