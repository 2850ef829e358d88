// Paints the VideoWindow's frame picture, softens it and installs it as the background.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture_store.h"
#include "platform/types.h"

namespace minnow {

struct App;

// Paints FramePicture for app.video.width x height, softens a copy, installs that copy as the
// VideoWindow's background and moves the VideoCloseButton to its corner. When the picture
// cannot be made, shows "Fatal redrawing error" and ends the program.
void PaintVideoFrame(App& app);

// The unsoftened painting: remakes FramePicture (22) at app.video.width x height with the
// fill, ribs, bevel, video field and title, and moves the VideoCloseButton. Returns the
// picture's number, or platform::NoPicture when it cannot be created at that size.
platform::PictureNumber PaintFramePicture(App& app);

// Installs a brush as the VideoWindow's background and frees the one it replaces, unless that
// is the start-up VideoBackBrush (the shell's, kept for the process's life). NoBrush leaves
// the current background in place.
void InstallVideoBackground(App& app, platform::BrushId brush);

// Upper case for the frame title: a..z and the Latin-1 letters U+00E0..U+00FE (but U+00F7,
// the division sign) move to their capitals; everything else, malformed UTF-8 included,
// stays as it is.
std::string FrameTitleUpperCase(std::string_view utf8);

// The title as it is drawn for a window of the given width: "  name  length " in upper case,
// shortened to a beginning of the name in whole letters (a letter keeps its combining marks)
// and " ...  " when wider than width - 170.
std::string FrameTitle(const platform::PictureStore& pictures, std::string_view fileName,
                       std::string_view lengthText, int windowWidth);

}  // namespace minnow
