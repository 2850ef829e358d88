// The Windows code of each trapped signal, and the machine context's registers.
#include <signal.h>
#include <ucontext.h>

#include "platform/fault_trap.h"
#include "platform/posix/fault_trap_state.h"

namespace platform {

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

namespace fault_trap_detail {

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

}  // namespace fault_trap_detail

}  // namespace platform
