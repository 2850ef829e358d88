// Internal to the fault trap: the state its signal handlers, its watchdog thread and the
// user-interface thread's safe point share. Everything here is reached from signal handlers:
// atomics, or written once before the handlers are installed.
#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>

#include "platform/fault_trap.h"

namespace platform::fault_trap_detail {

enum State : int {
    Idle,
    Deferred,  // a record waits for the user-interface thread's next safe point
    Forcing,   // no safe point came in time: the trap interrupts that thread instead
    Handling,  // the handler runs
};

// How long a deferred fault or a quit request waits for the safe point.
inline constexpr int SafePointWaitMs = 1000;

extern std::atomic<int> state;
extern std::atomic<FaultHandlerFunction> handler;
extern std::atomic<QuitHandlerFunction> quitHandler;
extern pid_t uiThread;
extern int watchdogPipe[2];
extern int safePointPipe[2];
extern std::atomic<bool> haveSafePoint;
extern int stallLimitMs;
extern std::atomic<std::int64_t> lastSignOfLife;
extern std::atomic<std::int64_t> deferredSince;
// A quit request waits for the safe point, then runs the quit handler.
extern std::atomic<bool> quitRequested;
extern std::atomic<bool> quitStarted;
extern std::atomic<std::int64_t> quitSince;

// Async-signal-safe helpers.
std::int64_t MonotonicMs();
void Wake(int fd);  // one byte into the pipe's write end
void TakeDefaultAction(int signal);

// The watchdog thread: started once at installation (false when it could not be); armed by
// a fault or a quit request.
bool StartWatchdog();
void ArmWatchdog();

// SIGTERM, SIGINT, SIGHUP: noted by their handler, served at the safe point.
bool InstallQuitHandlers();
// At the safe point: runs the quit handler and ends the process if a quit was requested.
void RunQuitRequest();

// The fault record's registers from the signal's machine context.
FaultRegisters RegistersOf(const ucontext_t& context);

}  // namespace platform::fault_trap_detail
