// The media engine on DirectShow: a filter graph that renders the file, driven through its
// media control, seeking, event, audio and video-window interfaces.
//
// Positions are media time (100 ns units) converted with the video stream's average time
// per frame: frame-count time formats are not offered by every renderer. Media without
// pictures count at RunClock::NominalRate, so that frames / rate is seconds.
#include "platform/win32/windows_api.h"
// After windows.h, which they need.
#include <ddraw.h>
#include <dshow.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/common/run_clock.h"
#include "platform/cue_timeline.h"
#include "platform/media_engine_factory.h"
#include "platform/win32/graph_render_win32.h"
#include "platform/win32/picture_budget_win32.h"
#include "platform/win32/side_subtitle_win32.h"
#include "platform/win32/subtitle_overlay_win32.h"
#include "platform/win32/video_host.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr LONGLONG UnitsPerSecond = 10'000'000;  // media time: 100 ns
using Clock = std::chrono::steady_clock;
// How long a medium may take to be ready (rendered, its first picture decoded and waiting).
// Only a file that never answers reaches it: a valid one is ready in about a second here,
// and the graph's own refusals come at once.
constexpr std::chrono::milliseconds LoadLimit{20000};
constexpr std::chrono::milliseconds StateCheck{20};
// put_Volume's range: hundredths of a decibel of attenuation, -10000 is silence.
constexpr long Silence = -10000;
constexpr UINT_PTR OwnerHookId = 0x4d4e;  // "MN": our subclass of the owner window

// A COM pointer that releases what it holds.
template <typename T>
class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** Put() {
        Reset();
        return &p_;
    }
    // The same object's interface U; empty when it has none.
    template <typename U>
    void QueryFrom(const Com<U>& from, REFIID iid) {
        Reset();
        if (from) from->QueryInterface(iid, reinterpret_cast<void**>(&p_));
    }

  private:
    T* p_ = nullptr;
};

// DirectDraw 7 stands for a video layer recent enough; looked up at run time, so a system
// without it gets the engine's refusal instead of a program that does not start.
bool HasDirectDraw7() {
    HMODULE ddraw = LoadLibraryW(L"ddraw.dll");
    if (!ddraw) return false;
    using Create = HRESULT(WINAPI*)(GUID*, void**, REFIID, IUnknown*);
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawCreateEx")));
    bool ok = false;
    if (create) {
        IDirectDraw7* directDraw = nullptr;
        ok = SUCCEEDED(create(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                              nullptr)) &&
             directDraw;
        if (directDraw) directDraw->Release();
    }
    FreeLibrary(ddraw);
    return ok;
}

// A regular file with something in it. Checked from its attributes before it is opened:
// opening a FIFO would wait for a writer. Device names ("NUL", "\\.\...") are not disk files.
bool IsPlayableFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts))
        return false;
    if (facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
    if (facts.nFileSizeHigh == 0 && facts.nFileSizeLow == 0) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return path;
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(size);
    return full;
}

// Volume 0..100 onto the engine's attenuation on a cubic curve (as loudness is heard):
// 50 is about -18 dB, 0 is silence, 100 full level.
long AttenuationFor(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 0) return Silence;
    const double hundredthsDb = 6000.0 * std::log10(volume / 100.0);
    return std::max(Silence, static_cast<long>(std::lround(hundredthsDb)));
}

// Whether any of the filter's pins is connected.
bool IsConnected(IBaseFilter* filter) {
    Com<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Put()))) return false;
    bool connected = false;
    IPin* pin = nullptr;
    while (!connected && pins->Next(1, &pin, nullptr) == S_OK) {
        IPin* peer = nullptr;
        connected = SUCCEEDED(pin->ConnectedTo(&peer)) && peer;
        if (peer) peer->Release();
        pin->Release();
    }
    return connected;
}

class DirectShowEngine final : public MediaEngine {
  public:
    ~DirectShowEngine() override {
        Free();
        if (comStarted_) CoUninitialize();
    }

    bool Initialise() override {
        if (!comStarted_) {
            const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            comStarted_ = SUCCEEDED(started);  // S_FALSE too: each success needs its uninit
            if (FAILED(started) && started != RPC_E_CHANGED_MODE) return false;
        }
        if (!HasDirectDraw7()) return false;
        Com<IGraphBuilder> probe;
        return SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IGraphBuilder,
                                          reinterpret_cast<void**>(probe.Put())));
    }

    bool Load(const std::string& path) override {
        Free();
        const std::wstring file = FullPath(win32::Widen(path));
        const auto deadline = Clock::now() + LoadLimit;
        if (!IsPlayableFile(file)) return false;
        if (const auto declared = win32::ReadDeclaredPicture(file);
            declared && !win32::PictureFitsProcess(declared->width, declared->height)) {
            // Too large to decode here. A still picture is still a medium, without a rate,
            // which the player refuses as it refuses any still picture.
            if (!declared->still) return false;
            stillOnly_ = hasPictures_ = true;
            clock_.Load(0, 0, static_cast<int>(declared->width),
                        static_cast<int>(declared->height));
            return true;
        }
        if (!Build(file, deadline) || !HasStreams() || !PicturesFit() ||
            !WaitUntilReady(deadline)) {
            Free();
            return false;
        }
        ReadFacts();
        if (hasPictures_) cues_ = CueTimeline(win32::ReadSideSubtitles(path));
        return true;
    }

    void Free() override {
        if (stillOnly_) {
            stillOnly_ = hasPictures_ = false;
            clock_.Unload();
        }
        if (!graph_) return;
        if (control_) control_->Stop();

        cues_ = CueTimeline();
        subtitle_.Hide();
        ReleaseOwner();
        window_.Reset();
        video_.Reset();
        audio_.Reset();
        events_.Reset();
        seeking_.Reset();
        control_.Reset();
        graph_.Reset();
        VideoOutput* target = target_;
        target_ = nullptr;
        if (target) target->ClearFrame();
        clock_.Unload();
        frameTime_ = 0;
        hasPictures_ = placed_ = false;
    }

    bool IsLoaded() const override { return HasGraph() || stillOnly_; }

    void Play(VideoOutput* target) override {
        if (!HasGraph()) return;
        Poll();
        if (target != target_) ReleaseOwner();
        target_ = target;
        if (target_ && placed_)
            target_->SetPlacement(placement_.left, placement_.top, placement_.right,
                                  placement_.bottom);
        AttachOwner();
        clock_.Play();
        SeekToFrame(0);
        control_->Run();
    }

    void Pause() override {
        Poll();
        if (clock_.Pause()) control_->Pause();
    }

    void Resume() override {
        Poll();
        if (clock_.Resume()) control_->Run();
    }

    // Paused at frame 0 rather than stopped: the picture stays up, and Play starts at once.
    void Stop() override {
        Poll();
        if (!HasGraph() || !clock_.Stop()) return;
        control_->Pause();
        SeekToFrame(0);
    }

    void Seek(int frame) override {
        Poll();
        if (!HasGraph()) return;
        if (const std::optional<int> target = clock_.SeekTarget(frame)) SeekToFrame(*target);
    }

    MediaState State() override {
        Poll();
        ShowSubtitle();
        return clock_.State();
    }

    int Position() override {
        Poll();
        return clock_.State() == MediaState::Stopped ? 0 : clock_.PositionOf(CurrentFrame());
    }

    int Length() override { return clock_.Length(); }
    int FrameRate() override { return clock_.Rate(); }

    // The graph finishes a seek on its own threads, and its renderer repaints without us.
    bool Settling() override { return false; }

    bool TakeEndOfStream() override {
        Poll();
        return clock_.TakeEnd();
    }

    void SetAudio(int volume) override {
        if (!HasGraph() || !audio_) return;
        audio_->put_Volume(AttenuationFor(volume));
    }

    void PlaceVideo(int x, int y, int width, int height) override {
        if (!HasGraph()) return;
        placement_ = RECT{x, y, width, height};  // left, top, then the size
        placed_ = true;
        if (target_) target_->SetPlacement(x, y, width, height);
        if (owner_) window_->SetWindowPosition(x, y, width, height);
    }

    int PictureWidth() override { return clock_.PictureWidth(); }
    int PictureHeight() override { return clock_.PictureHeight(); }

  private:
    bool HasGraph() const { return graph_ && control_ && seeking_; }

    bool Build(const std::wstring& file, Clock::time_point deadline) {
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IGraphBuilder, reinterpret_cast<void**>(graph_.Put()))))
            return false;
        // The GDI renderer goes in first, so that rendering the file connects the pictures to
        // it: it draws without 3D hardware, where the mixing renderers' surfaces may fail.
        Com<IBaseFilter> renderer;
        if (SUCCEEDED(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IBaseFilter, reinterpret_cast<void**>(renderer.Put()))))
            graph_->AddFilter(renderer.Get(), L"Video Renderer");
        if (win32::RenderFileBounded(graph_.Get(), file, deadline) !=
            win32::RenderOutcome::Rendered)
            return false;
        if (renderer && !IsConnected(renderer.Get())) graph_->RemoveFilter(renderer.Get());
        control_.QueryFrom(graph_, IID_IMediaControl);
        seeking_.QueryFrom(graph_, IID_IMediaSeeking);
        events_.QueryFrom(graph_, IID_IMediaEventEx);
        audio_.QueryFrom(graph_, IID_IBasicAudio);
        video_.QueryFrom(graph_, IID_IBasicVideo);
        window_.QueryFrom(graph_, IID_IVideoWindow);
        if (!control_ || !seeking_ || !events_) return false;
        // The renderer's window stays hidden and unowned until Play gives it a place.
        if (window_ && FAILED(window_->put_AutoShow(OAFALSE))) window_.Reset();
        if (window_) window_->put_Visible(OAFALSE);
        seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
        return true;
    }

    // Paused with the first picture decoded, or an answer that it never will be. The
    // windows keep painting meanwhile; the graph's events wake the wait.
    bool WaitUntilReady(Clock::time_point deadline) {
        if (FAILED(control_->Pause())) return false;
        OAEVENT woken = 0;
        if (FAILED(events_->GetEventHandle(&woken))) woken = 0;
        for (;;) {
            OAFilterState state = State_Stopped;
            const HRESULT answer = control_->GetState(0, &state);
            if (FAILED(answer) || Aborted()) return false;
            if (answer == S_OK && state == State_Paused) return true;
            // VFW_S_CANT_CUE: a live source that can't preroll; it is paused all the same.
            if (answer == VFW_S_CANT_CUE) return true;
            if (Clock::now() >= deadline) return false;
            if (woken)
                win32::WaitPainting(reinterpret_cast<HANDLE>(woken), StateCheck);
            else
                control_->GetState(StateCheck.count(), &state);
        }
    }

    // Something to play: a picture or a sound stream reached a renderer.
    bool HasStreams() {
        long width = 0;
        const bool pictures = video_ && SUCCEEDED(video_->get_SourceWidth(&width)) && width > 0;
        long volume = 0;
        const bool sound = audio_ && SUCCEEDED(audio_->get_Volume(&volume));
        return pictures || sound;
    }

    // Decided from the rendered picture's format, before anything is decoded: a picture
    // this 32-bit process can't hold while it plays is refused, not left to end it.
    bool PicturesFit() {
        long width = 0, height = 0;
        if (!video_ || FAILED(video_->get_SourceWidth(&width)) ||
            FAILED(video_->get_SourceHeight(&height)))
            return true;  // no pictures
        return win32::PictureFitsProcess(width, height);
    }

    // Drains the event queue during loading: true when the graph gave up.
    bool Aborted() {
        bool aborted = false;
        long code = 0;
        LONG_PTR first = 0, second = 0;
        while (events_->GetEvent(&code, &first, &second, 0) == S_OK) {
            aborted =
                aborted || code == EC_ERRORABORT || code == EC_ERRORABORTEX || code == EC_USERABORT;
            events_->FreeEventParams(code, first, second);
        }
        return aborted;
    }

    void ReadFacts() {
        placed_ = hasPictures_ = false;
        long width = 0, height = 0;
        REFTIME secondsPerFrame = 0;
        if (video_ && SUCCEEDED(video_->get_SourceWidth(&width)) &&
            SUCCEEDED(video_->get_SourceHeight(&height)) && width > 0 && height > 0) {
            hasPictures_ = true;
            if (FAILED(video_->get_AvgTimePerFrame(&secondsPerFrame))) secondsPerFrame = 0;
        } else {
            width = height = 0;
            window_.Reset();  // nothing to show
        }
        LONGLONG duration = 0;
        if (FAILED(seeking_->GetDuration(&duration))) duration = 0;
        frameTime_ = std::llround(secondsPerFrame * UnitsPerSecond);
        const int pictureRate =
            frameTime_ > 0 ? std::max(1, static_cast<int>(std::lround(
                                             UnitsPerSecond / static_cast<double>(frameTime_))))
                           : 0;
        const int rate = RunClock::RateFor(pictureRate, hasPictures_, duration > 0);
        if (frameTime_ <= 0 && rate > 0) frameTime_ = UnitsPerSecond / rate;
        const int length = duration > 0 && frameTime_ > 0 ? FramesIn(duration) : 0;
        clock_.Load(rate, length, static_cast<int>(width), static_cast<int>(height));
    }

    int FramesIn(LONGLONG time) const {
        return static_cast<int>(std::llround(static_cast<double>(time) / frameTime_));
    }

    // Sought from a stopped graph, then brought back to the state it had: Wine's sound
    // renderer stops taking samples after a flush of a graph with pictures and sound, and
    // the graph could then neither end nor stop. From a stopped graph nothing is flushed.
    void SeekToFrame(int frame) {
        OAFilterState state = State_Stopped;
        control_->GetState(0, &state);
        control_->Stop();
        LONGLONG position = static_cast<LONGLONG>(frame) * frameTime_;
        seeking_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                               AM_SEEKING_NoPositioning);
        if (state == State_Running)
            control_->Run();
        else if (state == State_Paused)
            control_->Pause();
    }

    int CurrentFrame() {
        LONGLONG position = 0;
        if (frameTime_ <= 0 || FAILED(seeking_->GetCurrentPosition(&position))) return 0;
        return FramesIn(position);
    }

    // The graph's completion (or its giving up) stops a playing medium. Events that come
    // while paused or stopped are dropped: a seek or Play starts the stretch they ended again.
    // The side file's text for the graph's position, over the picture where it is now: the
    // loop asks for the state on every pass, playing or paused.
    void ShowSubtitle() {
        LONGLONG position = 0;
        if (cues_.Empty() || !owner_ || !IsWindowVisible(owner_) || !seeking_ ||
            FAILED(seeking_->GetCurrentPosition(&position))) {
            subtitle_.Hide();
            return;
        }
        RECT picture{};
        if (placed_)
            picture = RECT{placement_.left, placement_.top, placement_.left + placement_.right,
                           placement_.top + placement_.bottom};
        else
            GetClientRect(owner_, &picture);
        MapWindowPoints(owner_, nullptr, reinterpret_cast<POINT*>(&picture), 2);
        subtitle_.Show(owner_, picture, cues_.TextAt(position / (UnitsPerSecond / 1000)));
    }

    void Poll() {
        if (!HasGraph()) return;
        bool ended = false;
        long code = 0;
        LONG_PTR first = 0, second = 0;
        while (events_->GetEvent(&code, &first, &second, 0) == S_OK) {
            ended = ended || code == EC_COMPLETE || code == EC_ERRORABORT ||
                    code == EC_ERRORABORTEX || code == EC_USERABORT;
            events_->FreeEventParams(code, first, second);
        }
        // Stopped, not paused: a graph paused at its end does not take a seek back.
        if (ended && clock_.End()) control_->Stop();
    }

    // The renderer's window becomes a child of the surface's window, placed where the
    // picture goes, with its mouse and key messages sent on to that window.
    void AttachOwner() {
        auto* host = dynamic_cast<win32::VideoHost*>(target_);
        const HWND owner = host ? host->VideoOwner() : nullptr;
        if (!window_ || !owner || !hasPictures_) return;
        if (owner_ == owner) return;
        window_->put_Owner(reinterpret_cast<OAHWND>(owner));
        window_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        window_->put_MessageDrain(reinterpret_cast<OAHWND>(owner));
        owner_ = owner;
        // The owner's own painting must leave the picture alone.
        SetWindowLongPtrW(owner_, GWL_STYLE,
                          GetWindowLongPtrW(owner_, GWL_STYLE) | WS_CLIPCHILDREN);
        SetWindowSubclass(owner_, &DirectShowEngine::OwnerProc, OwnerHookId,
                          reinterpret_cast<DWORD_PTR>(this));
        if (placed_) {
            window_->SetWindowPosition(placement_.left, placement_.top, placement_.right,
                                       placement_.bottom);
        } else {
            RECT area{};
            GetClientRect(owner_, &area);
            window_->SetWindowPosition(0, 0, area.right, area.bottom);
        }
        window_->put_Visible(OATRUE);
    }

    // The renderer's window must not outlive its owner's consent: hidden and unowned before
    // the graph goes, or it would send messages to a window that no longer expects them.
    void ReleaseOwner() {
        if (!owner_) return;
        RemoveWindowSubclass(owner_, &DirectShowEngine::OwnerProc, OwnerHookId);
        if (window_) {
            window_->put_Visible(OAFALSE);
            window_->put_MessageDrain(0);
            window_->put_Owner(0);
        }
        owner_ = nullptr;
    }

    // The owner's messages that concern the renderer's window (palette, display and system
    // changes) are passed on to it; every message then goes on to the owner's own handling.
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
        auto* engine = reinterpret_cast<DirectShowEngine*>(self);
        switch (message) {
            case WM_PALETTECHANGED:
            case WM_QUERYNEWPALETTE:
            case WM_DISPLAYCHANGE:
            case WM_SYSCOLORCHANGE:
            case WM_DEVMODECHANGE:
            case WM_SETTINGCHANGE:
            case WM_ACTIVATEAPP:
                if (engine->window_)
                    engine->window_->NotifyOwnerMessage(
                        reinterpret_cast<OAHWND>(window), static_cast<long>(message),
                        static_cast<LONG_PTR>(wParam), static_cast<LONG_PTR>(lParam));
                break;
            default:
                break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    bool comStarted_ = false;
    Com<IGraphBuilder> graph_;
    Com<IMediaControl> control_;
    Com<IMediaSeeking> seeking_;
    Com<IMediaEventEx> events_;
    Com<IBasicAudio> audio_;
    Com<IBasicVideo> video_;
    Com<IVideoWindow> window_;
    VideoOutput* target_ = nullptr;
    HWND owner_ = nullptr;
    RunClock clock_;
    LONGLONG frameTime_ = 0;  // media time per frame
    bool hasPictures_ = false, placed_ = false;
    // A still picture too large to decode: its size is known from its header, no graph.
    bool stillOnly_ = false;
    RECT placement_{};  // x, y, width, height
    CueTimeline cues_;  // a side file's
    win32::SubtitleOverlay subtitle_;
};

}  // namespace

std::unique_ptr<MediaEngine> MakeMediaEngine() { return std::make_unique<DirectShowEngine>(); }

const char* MediaEngineUnavailableText() { return "DirectX version is too old or not available"; }

}  // namespace platform
