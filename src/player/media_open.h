// Opening a medium, the SeekBar action and the per-pass position refresh.
#pragma once

#include <string>

namespace minnow {

struct App;

// Asks the open-file dialog for a file, then opens it as OpenChosenMedia does.
void OpenMedia(App& app);
// Opens a file already chosen (by the dialog or a drop): the same checks, messages and
// layout whichever way it came; "" changes nothing.
void OpenChosenMedia(App& app, std::string path);
void SeekBarAction(App& app);
void PositionRefresh(App& app);

}  // namespace minnow
