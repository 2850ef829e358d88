// A program with the player's fault handling and nothing else: it faults on request so the
// real trap and the real error dialog can be driven from outside.
//
//   fault_probe divide        divides by zero
//   fault_probe null          writes through a null pointer
//   fault_probe overflow      recurses until the stack runs out
//   fault_probe idle          prints "ready" and waits for a signal in a loop that runs the
//                             toolkit's events, as the player's main loop does
//   fault_probe idle-stuck    the same in a loop that never runs the toolkit's events
//   fault_probe other-window  shows a window titled "Probe window", then divides by zero
//   fault_probe modal         shows "Probe window", prints "ready" and waits for a signal
//                             inside a modal message box "Probe box", which blocks that window
//   fault_probe stream FILE   shows "Probe window" full screen, then plays FILE with the real
//                             media engine into a surface that writes through a null pointer
//                             when the first picture comes: a fault on one of the engine's
//                             streaming threads while a window of ours covers the screen
//   fault_probe thread        divides by zero on a second thread, which the first one waits for
//   fault_probe thread-overflow  recurses on a second thread until its stack runs out
//   fault_probe abort         calls abort()
//   fault_probe uncaught      lets a std::bad_alloc leave a second thread's start routine
//   fault_probe heap-check    frees a block twice, which the C library's heap check aborts
//   fault_probe registers     loads known values into the general registers, then runs an
//                             undefined instruction: EAX A1A1A1A1, EBX B2B2B2B2, ECX C3C3C3C3,
//                             EDX D4D4D4D4, ESI 5E5E5E5E, EDI D1D1D1D1 (zero-extended on
//                             x86-64)
//   fault_probe breakpoint    runs a breakpoint instruction
//
// Every mode that waits runs the toolkit's events as the player's main loop does; a quit
// request (SIGTERM, SIGINT, SIGHUP) ends the probe through the player's own way out.
//
// The driver finds the faulting statements by their "fault-line:" comments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "core/app.h"
#include "core/end_program.h"
#include "errordialog/fault_handler.h"
#include "platform/error_window.h"
#include "platform/kernel_factory.h"
#include "platform/media_engine_factory.h"
#include "platform/requesters_factory.h"
#include "platform/toolkit.h"
#include "platform/window_layer_factory.h"
#include "unit/fakes.h"

namespace {

volatile int zero = 0;
volatile int sink = 0;
int* volatile nowhere = nullptr;

#define NO_SANITIZE __attribute__((noinline, no_sanitize("address", "undefined")))

NO_SANITIZE void DivideByZero() {
    sink = 100 / zero;  // fault-line: divide
}

NO_SANITIZE void WriteThroughNull() {
    *nowhere = 1;  // fault-line: null
}

NO_SANITIZE int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    const int deeper = Recurse(depth + 1);
    asm volatile("" : : "r"(frame) : "memory");  // keeps every frame alive: no loop
    return deeper + frame[0];
}

NO_SANITIZE void Abort() {
    std::abort();  // fault-line: abort
}

NO_SANITIZE void FreeTwice() {
    void* volatile block = std::malloc(24);
    std::free(block);
    std::free(block);  // fault-line: heap-check
    sink = 0;          // not a tail call: this frame stays on the stack
}

NO_SANITIZE void FaultWithKnownRegisters() {
    asm volatile(  // fault-line: registers
        "movl $0xA1A1A1A1, %%eax\n\t"
        "movl $0xB2B2B2B2, %%ebx\n\t"
        "movl $0xC3C3C3C3, %%ecx\n\t"
        "movl $0xD4D4D4D4, %%edx\n\t"
        "movl $0x5E5E5E5E, %%esi\n\t"
        "movl $0xD1D1D1D1, %%edi\n\t"
        "ud2"
        :
        :
        : "eax", "ebx", "ecx", "edx", "esi", "edi", "memory");
}

NO_SANITIZE void Breakpoint() {
    asm volatile("int3");  // fault-line: breakpoint
    sink = 0;
}

// A surface that faults on the streaming thread that hands it the first picture.
class FaultingSurface final : public platform::VideoOutput {
  public:
    NO_SANITIZE void PresentFrame(std::shared_ptr<const platform::VideoFrame>) override {
        *nowhere = 2;  // fault-line: stream
    }
    void ClearFrame() override {}
    void SetPlacement(int, int, int, int) override {}
};

void Idle(platform::WindowLayer& windows, platform::Kernel& kernel) {
    for (;;) {
        windows.FetchEvent();
        kernel.Sleep(10);
    }
}

void WaitForSignal(platform::WindowLayer& windows, platform::Kernel& kernel) {
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        windows.FetchEvent();
        kernel.Sleep(10);
    }
}

// Shows a real window of the program and lets it map before faulting.
void ShowOtherWindow(platform::WindowLayer& windows, platform::Kernel& kernel,
                     platform::FullScreenState state = platform::FullScreenState::Off) {
    windows.OpenWindow(0, 100, 100, 300, 80, "Probe window", platform::WindowStyle::Transport);
    windows.SetFullScreenState(0, state);
    windows.ShowWindow(0);
    for (int i = 0; i < 50; ++i) {
        windows.FetchEvent();
        kernel.Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    platform::Toolkit toolkit(argc, argv);
    platform::PictureStore pictures;
    fakes::FakeWindowLayer fakeWindows;
    fakes::FakeMediaEngine fakeMedia;
    const bool stream = std::strcmp(mode, "stream") == 0;
    const auto realMedia = stream ? platform::MakeMediaEngine() : nullptr;
    platform::MediaEngine& media = realMedia ? *realMedia : fakeMedia;
    fakes::FakeRequesters requesters;
    fakes::FakeDesktop desktop;
    const auto kernel = platform::MakeKernel();
    const bool modal = std::strcmp(mode, "modal") == 0;
    const bool idleAfterwards =
        stream || std::strcmp(mode, "thread-overflow") == 0 || std::strcmp(mode, "uncaught") == 0;
    const bool realWindows = std::strcmp(mode, "other-window") == 0 ||
                             std::strcmp(mode, "idle") == 0 || modal || idleAfterwards;
    const auto windows = realWindows ? platform::MakeWindowLayer(pictures) : nullptr;
    platform::WindowLayer& layer = windows ? *windows : fakeWindows;

    static minnow::App app{
        .platform = {.windows = layer,
                     .pictures = pictures,
                     .media = media,
                     .requesters = requesters,
                     .desktop = desktop,
                     .kernel = *kernel},
    };
    minnow::SetErrorDialogCaptions();
    static const auto errorWindow = platform::MakeErrorWindow();
    minnow::InstallFaultHandler(app, *errorWindow);
    minnow::EndProgramOnQuitRequest(app);

    if (std::strcmp(mode, "divide") == 0) DivideByZero();
    if (std::strcmp(mode, "null") == 0) WriteThroughNull();
    if (std::strcmp(mode, "overflow") == 0) sink = Recurse(0);
    if (std::strcmp(mode, "thread") == 0) std::thread(DivideByZero).join();
    if (std::strcmp(mode, "idle") == 0) WaitForSignal(layer, *kernel);
    if (std::strcmp(mode, "idle-stuck") == 0) WaitForSignal(fakeWindows, *kernel);
    if (std::strcmp(mode, "abort") == 0) Abort();
    if (std::strcmp(mode, "heap-check") == 0) FreeTwice();
    if (std::strcmp(mode, "registers") == 0) FaultWithKnownRegisters();
    if (std::strcmp(mode, "breakpoint") == 0) Breakpoint();
    if (stream) {
        static FaultingSurface surface;
        ShowOtherWindow(layer, *kernel, platform::FullScreenState::On);
        if (argc < 3 || !media.Initialise() || !media.Load(argv[2])) {
            std::fprintf(stderr, "fault_probe: cannot play \"%s\"\n", argc < 3 ? "" : argv[2]);
            return 2;
        }
        media.Play(&surface);
    }
    if (std::strcmp(mode, "thread-overflow") == 0) std::thread([] { sink = Recurse(0); }).detach();
    if (std::strcmp(mode, "uncaught") == 0) std::thread([] { throw std::bad_alloc(); }).detach();
    if (idleAfterwards) Idle(layer, *kernel);
    if (modal) {
        ShowOtherWindow(layer, *kernel);
        std::puts("ready");
        std::fflush(stdout);
        platform::MakeRequesters()->MessageBox("Probe box", "Waiting for a signal",
                                               platform::BoxIcon::Information);
    } else if (realWindows) {
        ShowOtherWindow(layer, *kernel);
        DivideByZero();
    }
    std::fprintf(stderr, "fault_probe: no fault for mode \"%s\"\n", mode);
    return 2;
}
