// Opening a medium, the SeekBar action and the per-pass position refresh.
#pragma once

namespace minnow {

struct App;

void OpenMedia(App& app);
void SeekBarAction(App& app);
void PositionRefresh(App& app);

}  // namespace minnow
