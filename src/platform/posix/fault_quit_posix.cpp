#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/fault_trap_state.h"

namespace platform {

namespace fault_trap_detail {

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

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

bool InstallQuitHandlers() {
    struct sigaction quit {};
    quit.sa_handler = OnQuitRequest;
    quit.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&quit.sa_mask);
    bool installed = true;
    for (int signal : QuitSignals) {
        if (sigaction(signal, &quit, nullptr) != 0) installed = false;
    }
    return installed;
}

void RunQuitRequest() {
    if (quitRequested.load() && !quitStarted.exchange(true)) {
        quitSince.store(MonotonicMs());
        if (QuitHandlerFunction run = quitHandler.load()) run();
        _exit(0);
    }
}

}  // namespace fault_trap_detail

void SetQuitHandler(QuitHandlerFunction quit) { fault_trap_detail::quitHandler.store(quit); }

}  // namespace platform
