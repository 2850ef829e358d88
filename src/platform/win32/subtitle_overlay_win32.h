// Internal to the Windows backend: the subtitle over the renderer's picture. The GDI renderer
// has no overlay of its own, and a layered child window's colour key is not applied
// everywhere (Wine 8), so the text stands in a small top-level window owned by the video
// window, layered with a colour key, just over the bottom of the picture.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

class SubtitleOverlay {
  public:
    SubtitleOverlay() = default;
    SubtitleOverlay(const SubtitleOverlay&) = delete;
    SubtitleOverlay& operator=(const SubtitleOverlay&) = delete;
    ~SubtitleOverlay();

    // Shows the text (UTF-8, lines separated by '\n') in white with a dark outline, centred
    // near the bottom of `picture` (screen coordinates), sized from its height and wrapped to
    // its width, above the top-level window of `pictureWindow`. An empty text hides it. Does
    // nothing when neither the text nor the place changed.
    void Show(HWND pictureWindow, const RECT& picture, const std::string& text);
    void Hide();

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Create(HWND owner);
    void Paint(HDC dc) const;
    RECT TextBox() const;  // where the text goes, in screen coordinates, outline included

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    HFONT font_ = nullptr;
    int fontHeight_ = 0;
    int outline_ = 0;
    RECT picture_{};
    std::wstring text_;
};

}  // namespace platform::win32
