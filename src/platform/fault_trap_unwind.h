// Internal to the fault trap: the stack walk from a signal's machine context.
#pragma once

#include <ucontext.h>

#include <cstdint>

namespace platform::fault_trap_detail {

// Walks the calling thread's stack from the interrupted context with the unwind tables of
// every loaded module, reading memory only through checked reads (a damaged stack ends the
// walk, it never faults). Writes the interrupted pc and then the callers' return addresses
// into frames and returns their count (0 when not even the first frame could be had).
int WalkStack(const ucontext_t& context, std::uintptr_t* frames, int maxFrames);

}  // namespace platform::fault_trap_detail
