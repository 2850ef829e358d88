// The fault trap on POSIX: signal handlers on an alternate stack, the Windows code of each
// signal, the machine context as a FaultRecord, the hand-over to the user-interface thread,
// and a watchdog that ends a stuck handler.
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
#include "platform/toolkit.h"

namespace platform {

namespace {

constexpr int TrappedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The dialog runs on this stack: toolkit event processing, painting and font loading.
constexpr std::size_t AlternateStackSize = 8u << 20;
// How far around the lowest possible stack address a fault still counts as an overflow:
// the kernel keeps a guard gap of 1 MiB below a growing stack.
constexpr std::uintptr_t StackGuardSlack = 2u << 20;

enum State : int {
    Idle,
    Deferred,  // a record waits for the user-interface thread's next safe point
    Forcing,   // no safe point came in time: the trap interrupts that thread instead
    Handling,  // the handler runs
};

std::atomic<int> state{Idle};
std::atomic<FaultHandlerFunction> handler{nullptr};
std::atomic<QuitHandlerFunction> quitHandler{nullptr};
pid_t uiThread = 0;
std::uintptr_t uiStackLowest = 0;  // lowest address the user-interface stack may grow to
std::uintptr_t uiStackTop = 0;
// The one fault being reported; written only by whoever moved `state` away from Idle.
FaultRecord record;
fault_trap_detail::StackSnapshot snapshot;

int watchdogPipe[2] = {-1, -1};
int safePointPipe[2] = {-1, -1};
std::atomic<bool> haveSafePoint{false};
int stallLimitMs = 10000;
// How long a deferred fault waits for the safe point before the thread is interrupted.
constexpr int SafePointWaitMs = 1000;
std::atomic<std::int64_t> lastSignOfLife{0};
std::atomic<std::int64_t> deferredSince{0};
// A signal the trap passed on to the user-interface thread: it arrives there as sent.
std::atomic<int> forwardedSignal{0};
// A quit request waits for the safe point, then runs the quit handler.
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

// Sleeps in its pipe until a fault or a quit request arms it. Then it interrupts the
// user-interface thread when a deferred fault finds no safe point in time, ends the process
// once a handler has gone quiet for longer than the stall limit, and ends it when a quit
// request finds no safe point in time or its handler does not finish.
void* Watchdog(void*) {
    char byte = 0;
    while (read(watchdogPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    for (;;) {
        timespec pause{0, 20 * 1000000L};
        nanosleep(&pause, nullptr);
        const std::int64_t now = MonotonicMs();
        int deferred = Deferred;
        if (now - deferredSince.load() > SafePointWaitMs &&
            state.compare_exchange_strong(deferred, Forcing)) {
            lastSignOfLife.store(now);
            tgkill(getpid(), uiThread, SIGSEGV);
            continue;
        }
        const int current = state.load();
        if ((current == Handling || current == Forcing) &&
            now - lastSignOfLife.load() > stallLimitMs)
            _exit(0);
        if (quitRequested.load() &&
            now - quitSince.load() > (quitStarted.load() ? stallLimitMs : SafePointWaitMs))
            _exit(0);
    }
}

void ArmWatchdog() {
    FaultHandlerAlive();
    Wake(watchdogPipe[1]);
}

bool StartWatchdog() {
    if (pipe2(watchdogPipe, O_CLOEXEC) != 0) return false;
    // Every signal blocked: a signal sent to the process must reach a thread that can show it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    bool started = pthread_create(&thread, &attr, Watchdog, nullptr) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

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

FaultRegisters RegistersOf(const ucontext_t& context) {
    FaultRegisters r;
#if defined(__x86_64__)
    const greg_t* g = context.uc_mcontext.gregs;
    r.ip = static_cast<std::uint64_t>(g[REG_RIP]);
    r.ax = static_cast<std::uint64_t>(g[REG_RAX]);
    r.bx = static_cast<std::uint64_t>(g[REG_RBX]);
    r.cx = static_cast<std::uint64_t>(g[REG_RCX]);
    r.dx = static_cast<std::uint64_t>(g[REG_RDX]);
    r.bp = static_cast<std::uint64_t>(g[REG_RBP]);
    r.si = static_cast<std::uint64_t>(g[REG_RSI]);
    r.di = static_cast<std::uint64_t>(g[REG_RDI]);
    r.cs = static_cast<std::uint64_t>(g[REG_CSGSFS]) & 0xFFFF;  // cs, gs, fs packed
    r.flags = static_cast<std::uint64_t>(g[REG_EFL]);
#elif defined(__i386__)
    const greg_t* g = context.uc_mcontext.gregs;
    r.ip = static_cast<std::uint32_t>(g[REG_EIP]);
    r.ax = static_cast<std::uint32_t>(g[REG_EAX]);
    r.bx = static_cast<std::uint32_t>(g[REG_EBX]);
    r.cx = static_cast<std::uint32_t>(g[REG_ECX]);
    r.dx = static_cast<std::uint32_t>(g[REG_EDX]);
    r.bp = static_cast<std::uint32_t>(g[REG_EBP]);
    r.si = static_cast<std::uint32_t>(g[REG_ESI]);
    r.di = static_cast<std::uint32_t>(g[REG_EDI]);
    r.cs = static_cast<std::uint32_t>(g[REG_CS]) & 0xFFFF;
    r.flags = static_cast<std::uint32_t>(g[REG_EFL]);
#elif defined(__aarch64__)
    r.ip = context.uc_mcontext.pc;
#endif
    return r;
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

void TakeDefaultAction(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

// Runs in the toolkit's event loop on the user-interface thread. A quit request comes first:
// the user asked to go, also while a fault waits or its dialog is up.
void AtSafePoint() {
    char drain[16];
    while (read(safePointPipe[0], drain, sizeof drain) > 0) {
    }
    if (quitRequested.load() && !quitStarted.exchange(true)) {
        quitSince.store(MonotonicMs());
        if (QuitHandlerFunction run = quitHandler.load()) run();
        _exit(0);
    }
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

// SIGTERM, SIGINT, SIGHUP: only noted here; the quit handler runs at the safe point.
void OnQuitRequest(int signal) {
    if (quitHandler.load() == nullptr) {
        TakeDefaultAction(signal);
        return;
    }
    if (!haveSafePoint.load()) _exit(0);
    if (quitRequested.exchange(true)) return;
    const int savedErrno = errno;  // the interrupted code goes on
    quitSince.store(MonotonicMs());
    Wake(watchdogPipe[1]);
    Wake(safePointPipe[1]);
    errno = savedErrno;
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
    struct sigaction quit {};
    quit.sa_handler = OnQuitRequest;
    quit.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&quit.sa_mask);
    for (int signal : QuitSignals) {
        if (sigaction(signal, &quit, nullptr) != 0) installed = false;
    }
    return installed;
}

void SetFaultHandler(FaultHandlerFunction faultHandler) { handler.store(faultHandler); }

void SetQuitHandler(QuitHandlerFunction quit) { quitHandler.store(quit); }

bool FaultTrapped() { return state.load() != Idle; }

void FaultHandlerAlive() { lastSignOfLife.store(MonotonicMs()); }

std::uint32_t FaultCodeFor(int signal, int signalCode, bool stackOverflow) {
    const std::uint32_t unknown = fault_code::UnknownBase + static_cast<std::uint32_t>(signal);
    switch (signal) {
        case SIGSEGV:
            return stackOverflow ? fault_code::StackOverflow : fault_code::AccessViolation;
        case SIGBUS:
            return fault_code::AccessViolation;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV:
                    return fault_code::IntegerDivideByZero;
                // No integer overflow in the table; the float overflow describes it best.
                case FPE_INTOVF:
                    return fault_code::FloatOverflow;
                case FPE_FLTDIV:
                    return fault_code::FloatDivideByZero;
                case FPE_FLTOVF:
                    return fault_code::FloatOverflow;
                case FPE_FLTUND:
                    return fault_code::FloatUnderflow;
                case FPE_FLTRES:
                    return fault_code::FloatInexactResult;
                case FPE_FLTINV:
                    return fault_code::FloatInvalidOperation;
                case FPE_FLTSUB:
                    return fault_code::ArrayBoundsExceeded;
                default:
                    return unknown;
            }
        case SIGILL:
            if (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG)
                return fault_code::PrivilegedInstruction;
            return fault_code::IllegalInstruction;
        case SIGTRAP:
            return signalCode == TRAP_TRACE ? fault_code::SingleStep : fault_code::Breakpoint;
        case SIGABRT:
            return fault_code::FatalAppExit;
        default:
            return unknown;
    }
}

void WriteToStandardError(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace platform
