#include "platform/win32/shell_drops.h"

#include "platform/win32/modal_state.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

std::string TakeDroppedFile(HWND window, HDROP drop) {
    std::string taken;
    if (!ModalScope::Active() && IsWindowEnabled(window)) {
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count && taken.empty(); ++i) {
            const UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring path(length + 1, L'\0');
            DragQueryFileW(drop, i, path.data(), length + 1);
            path.resize(length);
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) continue;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            taken = Narrow(path);
        }
    }
    DragFinish(drop);
    return taken;
}

}  // namespace platform::win32
