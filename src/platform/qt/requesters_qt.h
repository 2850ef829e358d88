// Internal to the Qt requesters: Qt's own message box and file dialog (not the desktop
// portal's), so that they look and behave the same on every desktop.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The open-file dialog's filter list in the toolkit's form: one "label (pattern pattern)" for
// each complete "label|patterns" pair, in order, so that pair n is entry n - 1. "*.*" becomes
// "*" (every file, names without a dot included); a pair without patterns gets "*"; a last
// label without patterns is dropped.
std::vector<std::string> QtNameFilters(const std::string& filters);

}  // namespace platform
