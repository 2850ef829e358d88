#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/fault_trap_state.h"

namespace platform::fault_trap_detail {

namespace {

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

}  // namespace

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

}  // namespace platform::fault_trap_detail
