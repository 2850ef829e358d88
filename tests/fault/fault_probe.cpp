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
//
// The driver finds the faulting statements by their "fault-line:" comments.
#include <cstdio>
#include <cstring>
#include <memory>

#include "errordialog/fault_handler.h"
#include "platform/kernel_factory.h"
#include "platform/requesters_factory.h"
#include "platform/toolkit.h"
#include "platform/window_layer_factory.h"
#include "shell/app.h"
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

void WaitForSignal(platform::WindowLayer& windows, platform::Kernel& kernel) {
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        windows.FetchEvent();
        kernel.Sleep(10);
    }
}

// Shows a real window of the program and lets it map before faulting.
void ShowOtherWindow(platform::WindowLayer& windows, platform::Kernel& kernel) {
    windows.OpenWindow(0, 100, 100, 300, 80, "Probe window", platform::WindowStyle::Transport);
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
    fakes::FakeMediaEngine media;
    fakes::FakeRequesters requesters;
    fakes::FakeDesktop desktop;
    const auto kernel = platform::MakeKernel();
    const bool modal = std::strcmp(mode, "modal") == 0;
    const bool realWindows =
        std::strcmp(mode, "other-window") == 0 || std::strcmp(mode, "idle") == 0 || modal;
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
    minnow::InstallFaultHandler(app);

    if (std::strcmp(mode, "divide") == 0) DivideByZero();
    if (std::strcmp(mode, "null") == 0) WriteThroughNull();
    if (std::strcmp(mode, "overflow") == 0) sink = Recurse(0);
    if (std::strcmp(mode, "idle") == 0) WaitForSignal(layer, *kernel);
    if (std::strcmp(mode, "idle-stuck") == 0) WaitForSignal(fakeWindows, *kernel);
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
