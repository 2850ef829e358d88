// The fault trap on Windows: the unhandled-exception filter hands the exception code, the
// fault address and the registers of the faulting thread to the handler.
//
// Stand-in limits until the Windows fault reporting is complete: no watchdog (a stuck
// handler is not ended), one frame only, no source lines (the system's debug-help library
// cannot read mingw's line tables), and abort() is not trapped.
#include "platform/win32/windows_api.h"

#include <atomic>

#include "platform/fault_trap.h"

namespace platform {

namespace {

std::atomic<FaultHandlerFunction> handler{nullptr};
std::atomic<bool> handling{false};
bool installed = false;

FaultRecord RecordOf(const EXCEPTION_POINTERS& pointers) {
    FaultRecord record;
    record.code = pointers.ExceptionRecord->ExceptionCode;
    record.address = reinterpret_cast<std::uintptr_t>(pointers.ExceptionRecord->ExceptionAddress);
#if defined(_M_IX86) || defined(__i386__)
    const CONTEXT& c = *pointers.ContextRecord;
    record.registers = {c.Eip, c.Eax, c.Ebx, c.Ecx, c.Edx, c.Ebp, c.Esi, c.Edi, c.SegCs, c.EFlags};
#endif
    record.frames[0] = record.address;
    record.frameCount = 1;
    return record;
}

LONG WINAPI UnhandledException(EXCEPTION_POINTERS* pointers) {
    // A fault while one is being handled ends the process at once.
    if (handling.exchange(true)) ExitProcess(0);
    const FaultHandlerFunction target = handler.load();
    if (!target) {
        handling = false;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    target(RecordOf(*pointers));
    ExitProcess(0);  // a handler that returns still ends the process with 0
}

}  // namespace

bool InstallFaultTrap(int /*stallLimitMs*/) {
    if (!installed) {
        SetUnhandledExceptionFilter(&UnhandledException);
        // No system error box for a fault: the program's own dialog reports it.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        installed = true;
    }
    return true;
}

void SetFaultHandler(FaultHandlerFunction function) { handler = function; }

// Windows sends a GUI program no quit signals: its quit requests are window messages (a
// close request, the end of the session), which the window layer reports.
void SetQuitHandler(QuitHandlerFunction) {}

bool FaultTrapped() { return handling.load(); }

void FaultHandlerAlive() {}

std::uint32_t FaultCodeFor(int signal, int /*signalCode*/, bool /*stackOverflow*/) {
    return fault_code::UnknownBase + static_cast<std::uint32_t>(signal);
}

void WriteToStandardError(std::string_view text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

SourcePosition LookupSourcePosition(std::uintptr_t /*address*/) { return {}; }

SourcePosition LookupSourcePosition(const FaultRecord& /*record*/) { return {}; }

}  // namespace platform
