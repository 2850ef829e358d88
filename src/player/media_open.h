// Opening a medium, the SeekBar action and the per-pass position refresh.
#pragma once

#include <string>

namespace minnow {

struct App;

// The OpenButton's click: asks for a file with the open-file dialog, then opens it as
// OpenChosenMedia does.
void OpenMedia(App& app);
// Opens a file already chosen (by the dialog or a drop): the same checks, messages and
// layout whichever way it came; "" changes nothing. A file the engine cannot load ends the
// program ("Movie can't be opened", then EndProgram: never returns). A medium without a usable
// frame rate is freed with "Format error" and leaves the player with no medium. Otherwise lays
// out the VideoWindow for the picture (LeaveFullScreen; hidden again for mp3 and wav), draws
// the title and length displays and shows all three, sets the SeekBar's range in seconds and
// starts playing at the current volume.
void OpenChosenMedia(App& app, std::string path);
// The SeekBar moved by the user: seeks the loaded medium to the bar's second. Without a
// medium does nothing.
void SeekBarAction(App& app);
// Every pass without a control event: moves the SeekBar to the position (not while the pointer
// rests on it, up to a limit of passes) and redraws the PositionDisplay when its text
// changes. Without a medium does nothing.
void PositionRefresh(App& app);

}  // namespace minnow
