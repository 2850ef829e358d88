// The keyboard's media keys as the player's remote control on Windows. WM_APPCOMMAND reaches
// only the window with the focus, so the keys are registered as hot keys of a message-only
// window of the UI thread: the system posts WM_HOTKEY to it whichever program is in front,
// and the window layer's dispatch (or a modal loop's) hands it to the window procedure, which
// queues the request for the session step.
#include <array>
#include <deque>

#include "platform/session_factory.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif

struct MediaKey {
    UINT virtualKey;
    RemoteCommand command;
    bool repeats;  // held down, the volume keys go on stepping
};

constexpr std::array<MediaKey, 5> MediaKeys{{
    {VK_MEDIA_PLAY_PAUSE, RemoteCommand::PlayPause, false},
    {VK_MEDIA_STOP, RemoteCommand::Stop, false},
    {VK_VOLUME_UP, RemoteCommand::VolumeUp, true},
    {VK_VOLUME_DOWN, RemoteCommand::VolumeDown, true},
    {VK_VOLUME_MUTE, RemoteCommand::Mute, false},
}};

constexpr wchar_t WindowClass[] = L"MinnowMediaKeys";

class HotKeyRemote final : public MediaRemote {
  public:
    HotKeyRemote() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &HotKeyRemote::Procedure;
        wc.hInstance = instance;
        wc.lpszClassName = WindowClass;
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
        window_ = CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
        if (!window_) return;
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        for (std::size_t id = 0; id < MediaKeys.size(); ++id) {
            const MediaKey& key = MediaKeys[id];
            registered_[id] = RegisterHotKey(window_, static_cast<int>(id),
                                             key.repeats ? 0 : MOD_NOREPEAT, key.virtualKey);
        }
    }

    ~HotKeyRemote() override {
        if (!window_) return;
        for (std::size_t id = 0; id < MediaKeys.size(); ++id) {
            if (registered_[id]) UnregisterHotKey(window_, static_cast<int>(id));
        }
        DestroyWindow(window_);
    }

    HotKeyRemote(const HotKeyRemote&) = delete;
    HotKeyRemote& operator=(const HotKeyRemote&) = delete;

    std::optional<RemoteRequest> TakeRequest() override {
        if (requests_.empty()) return std::nullopt;
        const RemoteRequest r = requests_.front();
        requests_.pop_front();
        return r;
    }
    void Publish(const RemoteState&) override {}
    void AnnounceSeek(std::int64_t) override {}

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<HotKeyRemote*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_HOTKEY && self && wparam < MediaKeys.size()) {
            self->requests_.push_back(RemoteRequest{.command = MediaKeys[wparam].command});
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND window_ = nullptr;
    std::array<BOOL, MediaKeys.size()> registered_{};
    std::deque<RemoteRequest> requests_;
};

}  // namespace

std::unique_ptr<MediaRemote> MakeMediaRemote(const RemoteIdentity&) {
    return std::make_unique<HotKeyRemote>();
}

}  // namespace platform
