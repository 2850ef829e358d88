// The fault trap: turns a fault of the process (an access violation, a division by zero, an
// invalid instruction, a stack overflow, an abort, or such a signal sent by another process)
// into a FaultRecord carrying the Windows exception code of the fault table, and hands it to
// the one registered handler, always on the user-interface thread (the thread that installed
// the trap). The handler is expected never to return.
//
// Where the handler runs:
// - a fault of the user-interface thread: at once, inside the signal handler, on an alternate
//   stack of its own (that thread cannot go on);
// - a signal sent to the process, or a fault of another thread (which then waits for the end):
//   at the next safe point of the toolkit's event loop on the user-interface thread, where
//   no lock of the toolkit or the display library is held; if that loop does not come round
//   within a second, by interrupting the user-interface thread as for its own fault.
//
// Every thread started through pthread_create, by us or by any library, gets an alternate
// signal stack of its own, so a stack overflow on any thread reaches the trap.
//
// SIGTERM, SIGINT and SIGHUP are requests to quit, not faults: see SetQuitHandler.
//
// Guarantees, whatever the handler does:
// - a fault while a fault is being handled (a second fault on any thread, or a fault inside
//   the handler itself) ends the process at once with exit code 0;
// - a handler that stops calling FaultHandlerAlive() for longer than the stall limit ends the
//   process with exit code 0, so a handler stuck on a lock the faulting code held never hangs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Windows exception codes the trap produces.
namespace fault_code {
// abort(), std::terminate and the C library's own checks end here (no table entry).
inline constexpr std::uint32_t FatalAppExit = 0x40000015;
inline constexpr std::uint32_t Breakpoint = 0x80000003;
inline constexpr std::uint32_t SingleStep = 0x80000004;
inline constexpr std::uint32_t AccessViolation = 0xC0000005;
inline constexpr std::uint32_t IllegalInstruction = 0xC000001D;
inline constexpr std::uint32_t ArrayBoundsExceeded = 0xC000008C;
inline constexpr std::uint32_t FloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t FloatInexactResult = 0xC000008F;
inline constexpr std::uint32_t FloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t FloatOverflow = 0xC0000091;
inline constexpr std::uint32_t FloatUnderflow = 0xC0000093;
inline constexpr std::uint32_t IntegerDivideByZero = 0xC0000094;
inline constexpr std::uint32_t PrivilegedInstruction = 0xC0000096;
inline constexpr std::uint32_t StackOverflow = 0xC00000FD;
// A signal without a Windows counterpart: 0xE0000000 plus the signal number.
inline constexpr std::uint32_t UnknownBase = 0xE0000000;
}  // namespace fault_code

// Processor registers at the fault, widened to 64 bits: on x86-64 the full RIP, RAX, ...,
// on 32-bit x86 EIP, EAX, ...; 0 where the processor has no such register.
struct FaultRegisters {
    std::uint64_t ip = 0;
    std::uint64_t ax = 0;
    std::uint64_t bx = 0;
    std::uint64_t cx = 0;
    std::uint64_t dx = 0;
    std::uint64_t bp = 0;
    std::uint64_t si = 0;
    std::uint64_t di = 0;
    std::uint64_t cs = 0;
    std::uint64_t flags = 0;
};

struct FaultRecord {
    static constexpr int MaxFrames = 64;

    std::uint32_t code = 0;      // Windows exception code, see FaultCodeFor
    std::uintptr_t address = 0;  // the faulting (or, for a sent signal, interrupted) instruction
    FaultRegisters registers;
    // frames[0] is `address`; the rest are the return addresses of its callers, innermost
    // first, as far as the stack could be walked.
    std::array<std::uintptr_t, MaxFrames> frames{};
    int frameCount = 0;
};

// Called with the record of the fault; must not return (the process ends with code 0 if it
// does). A plain function: it can reach only what the program made reachable beforehand.
using FaultHandlerFunction = void (*)(const FaultRecord& record);

// Installs the trap for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP and SIGABRT, and the quit
// requests SIGTERM, SIGINT and SIGHUP, with an alternate signal stack for the calling thread,
// which becomes the thread handlers run on. Call it on the user-interface thread before
// anything else can fault; safe points need the toolkit's application object, so call it
// (again) once that exists. Repeated calls only add the safe point and keep the first stall
// limit. Returns false when the signal handlers cannot be installed. Until a handler is set,
// a fault takes the system's default action.
bool InstallFaultTrap(int stallLimitMs = 10000);

// Registers the handler (replacing an earlier one); nullptr unregisters.
void SetFaultHandler(FaultHandlerFunction handler);

// Called on a quit request; must not return (the process ends with code 0 if it does).
using QuitHandlerFunction = void (*)();

// Registers the handler for SIGTERM, SIGINT and SIGHUP (nullptr: the system's default action).
// It runs at the user-interface thread's next safe point, also while a fault is handled;
// when none comes within a second, or the handler has not ended the process within the stall
// limit, the process ends with code 0. Without a toolkit (no safe points) a quit request
// ends the process at once with code 0.
void SetQuitHandler(QuitHandlerFunction handler);

// True from the moment the trap takes a fault until the process ends. From then on another
// thread may be parked by the trap, holding whatever locks it held when it faulted: the way
// out must not wait on any of them (no media pipeline teardown, no flushing of streams).
bool FaultTrapped();

// Tells the trap's watchdog that the handler is still making progress. Cheap; call it from
// every turn of a wait loop inside the handler.
void FaultHandlerAlive();

// The Windows exception code for a signal and its si_code. stackOverflow marks an access
// violation that hit the guard area below the stack.
std::uint32_t FaultCodeFor(int signal, int signalCode, bool stackOverflow);

// Writes the text to the standard error stream with plain system calls (no locks, no
// allocation), so it is usable inside the fault handler. Errors are ignored.
void WriteToStandardError(std::string_view text);

// A place in the program's source: the file's name without its folders and the line counted
// from 1. Empty file and line 0 when unknown.
struct SourcePosition {
    std::string file;
    int line = 0;
};

// The source position of an instruction of the program's own executable, from its debug
// information (line tables, with inlined calls traced out to the first call site that is not
// in a system header). Empty when the address lies outside the executable or has no line.
SourcePosition LookupSourcePosition(std::uintptr_t address);

// The source position of the fault: of the faulting instruction when it lies in the program's
// own executable, else of the nearest caller that does. Empty when no frame has one.
SourcePosition LookupSourcePosition(const FaultRecord& record);

}  // namespace platform
