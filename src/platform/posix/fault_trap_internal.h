// Internal to the fault trap: the stack snapshot taken in the signal handler, the walk over
// it.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <cstdint>

namespace platform::fault_trap_detail {

// The interrupted thread's registers and the top of its stack, copied inside the signal
// handler so the walk can run later, outside it.
struct StackSnapshot {
    static constexpr std::size_t Capacity = 256 * 1024;

    ucontext_t context;
    std::uintptr_t base = 0;  // address of stack[0] in the thread's stack
    std::size_t size = 0;     // bytes copied
    alignas(16) unsigned char stack[Capacity];
};

// Copies the registers and up to Capacity bytes of stack from the context's stack pointer
// upward. Async-signal-safe: a stack cut short by unmapped memory is copied as far as it goes.
void TakeSnapshot(const ucontext_t& context, StackSnapshot& snapshot);

// Walks the stack from the snapshot's registers with the unwind tables of every loaded module,
// reading the snapshot where it covers the address and checked live memory elsewhere (a damaged
// stack ends the walk, it never faults). Writes the interrupted pc and then the callers'
// return addresses into frames and returns their count (0 when not even the first frame could
// be had). Not async-signal-safe: allocates and opens files.
int WalkStack(const StackSnapshot& snapshot, std::uintptr_t* frames, int maxFrames);

// Whether a fault at the address hit the guard area below the calling thread's stack. Only
// for threads started through pthread_create (the user-interface thread keeps its own
// bounds). Async-signal-safe.
bool HitsThreadStackGuard(std::uintptr_t address);

}  // namespace platform::fault_trap_detail
