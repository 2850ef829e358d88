// Internal to the Windows backend: whether a modal box or dialog of ours is up, so that the
// window layer can refuse what must not reach the program meanwhile (a dropped file).
#pragma once

namespace platform::win32 {

// Counts a modal box or dialog for its lifetime.
class ModalScope {
  public:
    ModalScope() { ++depth_; }
    ~ModalScope() { --depth_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    static bool Active() { return depth_ > 0; }

  private:
    static inline int depth_ = 0;  // the UI thread's only
};

}  // namespace platform::win32
