// Loads the seek-bar brushes and every stored skin picture into the picture store.
#pragma once

namespace minnow {

struct App;

// The three seek-bar brushes (each picture loaded into the scratch number 0, its brush made
// at once), then pictures 6 to 21 and 23 to 57 in ascending order.
void LoadSkin(App& app);

}  // namespace minnow
