// Paints the VideoWindow's frame picture, softens it and installs it as the background.
#pragma once

namespace minnow {

struct App;

void PaintVideoFrame(App& app);

}  // namespace minnow
