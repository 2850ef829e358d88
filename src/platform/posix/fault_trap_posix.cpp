// The fault trap on POSIX: signal handlers on an alternate stack and the state machine that
// hands a fault over to the user-interface thread. The watchdog, the quit requests and the
// signals' codes have files of their own.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/fault_trap.h"
#include "platform/posix/fault_trap_internal.h"
#include "platform/posix/fault_trap_state.h"
#include "platform/toolkit.h"

namespace platform {

namespace fault_trap_detail {

std::atomic<int> state{Idle};
std::atomic<FaultHandlerFunction> handler{nullptr};
std::atomic<QuitHandlerFunction> quitHandler{nullptr};
pid_t uiThread = 0;
int watchdogPipe[2] = {-1, -1};
int safePointPipe[2] = {-1, -1};
std::atomic<bool> haveSafePoint{false};
int stallLimitMs = 10000;
std::atomic<std::int64_t> lastSignOfLife{0};
std::atomic<std::int64_t> deferredSince{0};
std::atomic<bool> quitRequested{false};
std::atomic<bool> quitStarted{false};
std::atomic<std::int64_t> quitSince{0};

std::int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Wake(int fd) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
}

void TakeDefaultAction(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

}  // namespace fault_trap_detail

using namespace fault_trap_detail;

namespace {

std::uintptr_t uiStackLowest = 0;  // lowest address the user-interface stack may grow to
std::uintptr_t uiStackTop = 0;
// The one fault being reported; written only by whoever moved `state` away from Idle.
FaultRecord record;
fault_trap_detail::StackSnapshot snapshot;
// A signal the trap passed on to the user-interface thread: it arrives there as sent.
std::atomic<int> forwardedSignal{0};

constexpr int TrappedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// The dialog runs on this stack: toolkit event processing, painting and font loading.
constexpr std::size_t AlternateStackSize = 8u << 20;
// How far around the lowest possible stack address a fault still counts as an overflow:
// the kernel keeps a guard gap of 1 MiB below a growing stack.
constexpr std::uintptr_t StackGuardSlack = 2u << 20;

bool InstallAlternateStack() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // One inaccessible page below the stack: running off its end faults instead of
    // overwriting whatever lies below.
    void* base = mmap(nullptr, AlternateStackSize + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return false;
    mprotect(base, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(base) + page;
    stack.ss_size = AlternateStackSize;
    return sigaltstack(&stack, nullptr) == 0;
}

void RememberUiStack() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* lowest = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &lowest, &size) == 0) {
        uiStackLowest = reinterpret_cast<std::uintptr_t>(lowest);
        uiStackTop = uiStackLowest + size;
    }
    pthread_attr_destroy(&attr);
}

bool IsStackOverflow(int signal, const siginfo_t& info) {
    if (signal != SIGSEGV || info.si_code <= 0) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
    if (gettid() != uiThread) return fault_trap_detail::HitsThreadStackGuard(address);
    if (uiStackTop == 0) return false;
    const std::uintptr_t low =
        uiStackLowest > StackGuardSlack ? uiStackLowest - StackGuardSlack : 0;
    return address >= low && address < uiStackLowest + StackGuardSlack;
}

// Async-signal-safe: registers and a copy of the stack, no walk yet.
void Capture(int signal, const siginfo_t& info, const ucontext_t& context) {
    record.code = FaultCodeFor(signal, info.si_code, IsStackOverflow(signal, info));
    record.registers = RegistersOf(context);
    record.address = static_cast<std::uintptr_t>(record.registers.ip);
    record.frameCount = 0;
    fault_trap_detail::TakeSnapshot(context, snapshot);
}

// Walks the captured stack and runs the handler; `state` is Handling.
[[noreturn]] void Complete() {
    FaultHandlerAlive();
    record.frameCount =
        fault_trap_detail::WalkStack(snapshot, record.frames.data(), FaultRecord::MaxFrames);
    if (record.frameCount == 0 || record.frames[0] != record.address) {
        record.frames[0] = record.address;
        record.frameCount = 1;
    }
    FaultHandlerAlive();
    if (FaultHandlerFunction run = handler.load()) run(record);
    _exit(0);
}

[[noreturn]] void Park() {
    for (;;) pause();
}

// Runs in the toolkit's event loop on the user-interface thread. A quit request comes first:
// the user asked to go, also while a fault waits or its dialog is up.
void AtSafePoint() {
    char drain[16];
    while (read(safePointPipe[0], drain, sizeof drain) > 0) {
    }
    RunQuitRequest();
    int deferred = Deferred;
    if (state.compare_exchange_strong(deferred, Handling)) Complete();
}

// The first fault signal. A fault of the user-interface thread is handled at once, on the
// alternate stack: that thread cannot go on. Anything else (a signal sent to the process, a
// fault of another thread) waits for the user-interface thread's next safe point, where the
// dialog is free of whatever locks the interrupted code held.
void OnFirstSignal(int signal, const siginfo_t& info, const ucontext_t& context, bool onUi,
                   bool sent) {
    if (handler.load() == nullptr) {
        TakeDefaultAction(signal);
        return;
    }
    if (!onUi && sent) {
        // Taken by some other thread: the user-interface thread receives it instead.
        forwardedSignal.store(signal);
        state.store(Idle);
        tgkill(getpid(), uiThread, signal);
        return;
    }
    Capture(signal, info, context);
    if (onUi && (!sent || !haveSafePoint.load())) {
        ArmWatchdog();
        Complete();
    }
    if (!haveSafePoint.load()) {
        state.store(Forcing);
        ArmWatchdog();
        tgkill(getpid(), uiThread, SIGSEGV);
        Park();
    }
    deferredSince.store(MonotonicMs());
    state.store(Deferred);
    ArmWatchdog();
    Wake(safePointPipe[1]);
    if (!onUi) Park();
}

// abort() raises SIGABRT on its own thread: a fault of that thread, not a signal sent.
bool IsAbortOfThisThread(int signal, const siginfo_t& info, bool onUi) {
    if (signal != SIGABRT || info.si_code != SI_TKILL || info.si_pid != getpid()) return false;
    int forwarded = signal;
    return !(onUi && forwardedSignal.compare_exchange_strong(forwarded, 0));
}

void OnFault(int signal, siginfo_t* info, void* context) {
    const bool onUi = gettid() == uiThread;
    const bool sent = info->si_code <= 0 && !IsAbortOfThisThread(signal, *info, onUi);
    const bool fromTrap = sent && info->si_pid == getpid();
    const auto& machine = *static_cast<const ucontext_t*>(context);
    int previous = Idle;
    if (state.compare_exchange_strong(previous, Handling)) {
        OnFirstSignal(signal, *info, machine, onUi, sent);
        return;
    }
    if (previous == Forcing && onUi && fromTrap) {
        state.store(Handling);
        Complete();
    }
    if (previous == Deferred) {
        if (onUi && !sent) {
            // The user-interface thread faults before its safe point: report this one.
            int deferred = Deferred;
            if (!state.compare_exchange_strong(deferred, Handling)) _exit(0);
            Capture(signal, *info, machine);
            ArmWatchdog();
            Complete();
        }
        if (!sent) Park();  // another thread's fault: the pending one is reported
        return;             // sent again: the first one is on its way
    }
    // A fault while a fault is handled: the end.
    _exit(0);
}

}  // namespace

bool InstallFaultTrap(int stallLimit) {
    static bool installed = false;
    if (installed) {
        // The toolkit may have come up since.
        if (!haveSafePoint.load() && safePointPipe[0] >= 0)
            haveSafePoint.store(WatchSafePoint(safePointPipe[0], AtSafePoint));
        return true;
    }
    uiThread = gettid();
    stallLimitMs = stallLimit;
    RememberUiStack();
    InstallAlternateStack();
    StartWatchdog();
    if (pipe2(safePointPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        haveSafePoint.store(WatchSafePoint(safePointPipe[0], AtSafePoint));
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    // SA_NODEFER: a fault inside the handler must reach it again (and end the process)
    // instead of being forced to the default action while blocked.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    installed = true;
    for (int signal : TrappedSignals) {
        if (sigaction(signal, &action, nullptr) != 0) installed = false;
    }
    if (!InstallQuitHandlers()) installed = false;
    return installed;
}

void SetFaultHandler(FaultHandlerFunction faultHandler) { handler.store(faultHandler); }

bool FaultTrapped() { return state.load() != Idle; }

void FaultHandlerAlive() { lastSignOfLife.store(MonotonicMs()); }

void WriteToStandardError(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace platform
