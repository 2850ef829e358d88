// Test entry point of the Windows build: the toolkit (the common controls) first, as in the
// program.
//
// GoogleTest starts a thread (the watcher of the main thread's per-thread data, such as the
// SCOPED_TRACE stack) the first time a test uses it. Under Wine a process that ends while
// one of its threads is still starting may die by SIGSEGV after all its tests passed, which
// a busy machine makes likely for a short test. So the watcher is started here, and the tests
// run once it runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "platform/toolkit.h"

namespace {

constexpr DWORD StartLimitMs = 10000;  // a watcher that never starts must not hang the tests
constexpr DWORD PollMs = 1;

std::atomic<int> threadsStarted{0};

// Runs in each new thread once Wine has set it up, before the thread's own code.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) ++threadsStarted;
}

void StartGoogleTestWatcher() {
    const int before = threadsStarted;
    { SCOPED_TRACE("start-up"); }
    const ULONGLONG limit = GetTickCount64() + StartLimitMs;
    while (threadsStarted == before && GetTickCount64() < limit) Sleep(PollMs);
}

}  // namespace

// The image's TLS callbacks run for every thread that starts.
extern "C" __attribute__((section(".CRT$XLM"), used))
const PIMAGE_TLS_CALLBACK minnowThreadStarted = OnThreadEvent;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::Toolkit toolkit(argc, argv);
    StartGoogleTestWatcher();
    return RUN_ALL_TESTS();
}
