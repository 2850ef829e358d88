// Internal to the Windows backend: a VideoOutput that is a native window. The media engine
// makes DirectShow's video window a child of it and places the picture inside it; a
// VideoOutput that is not a VideoHost gets sound only.
#pragma once

#include <windows.h>

namespace platform::win32 {

class VideoHost {
  public:
    virtual ~VideoHost() = default;
    // The window the picture is drawn into. It must outlive the medium that plays into it
    // (the engine lets go of it in Free and when a new medium is loaded).
    virtual HWND VideoOwner() const = 0;
};

}  // namespace platform::win32
