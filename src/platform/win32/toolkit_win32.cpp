// The Windows "toolkit": the common controls (the seek bar is the common track bar).
#include "platform/win32/windows_api.h"

#include "platform/toolkit.h"

namespace platform {

Toolkit::Toolkit(int& /*argc*/, char** /*argv*/) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
}

Toolkit::~Toolkit() = default;

}  // namespace platform
