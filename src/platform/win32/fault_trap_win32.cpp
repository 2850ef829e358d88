// The fault trap on Windows: the unhandled-exception filter turns the exception record and
// the faulting thread's CONTEXT into a FaultRecord and runs the handler.
//
// A fault of the user-interface thread is handled on that thread, inside the filter (the
// thread keeps a stack reserve for it). A stack overflow, or a fault of any other thread, is
// handed to the reporter thread, which has a stack of its own; the faulting thread then waits
// for the end. A watchdog ends the process with 0 when the handler stops showing signs of
// life, and a second fault ends it at once.
//
// Source lines come from the table tools/line_table.py stores in the executable's .mnlines
// section: mingw writes DWARF, which the system's debug-help library cannot read.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/fault_trap.h"

namespace platform {

namespace {

// What the handler has after a stack overflow on the user-interface thread, before the
// hand-over: enough for the filter itself.
constexpr ULONG UiStackReserve = 64 * 1024;
constexpr SIZE_T ReporterStackSize = 8u << 20;  // the dialog's message loop, painting, fonts
constexpr DWORD WatchdogTickMs = 20;
constexpr DWORD ThreadStartLimitMs = 10000;  // a stalled start must not hang start-up

enum State : int { Idle, Handling };

std::atomic<int> state{Idle};
std::atomic<FaultHandlerFunction> handler{nullptr};
std::atomic<ULONGLONG> lastSignOfLife{0};
DWORD uiThread = 0;
DWORD stallLimitMs = 10000;
HANDLE reportDue = nullptr;  // set: the reporter thread runs the handler on `record`
HANDLE watchdogArmed = nullptr;
HANDLE threadRunning = nullptr;  // set by each of our threads once it runs
FaultRecord record;              // written only by the thread that moved `state` to Handling

[[noreturn]] void EndProcess() {
    // Not ExitProcess: that would run the libraries' detach code with the fault's locks held.
    TerminateProcess(GetCurrentProcess(), 0);
    for (;;) Sleep(INFINITE);
}

// Whether [address, address + size) can be read right now.
bool Readable(std::uintptr_t address, std::size_t size) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) != sizeof info)
        return false;
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (info.State != MEM_COMMIT || !(info.Protect & readable) || (info.Protect & PAGE_GUARD))
        return false;
    const auto end = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    return address + size <= end;
}

// The callers' return addresses along the frame-pointer chain, within the faulting thread's
// stack (the filter runs on that thread, so the thread block's limits are its own).
int WalkFrames(const CONTEXT& context, std::uintptr_t* frames, int maxFrames) {
    int count = 0;
    frames[count++] = static_cast<std::uintptr_t>(context.Eip);
    const NT_TIB* block = nullptr;
    asm("movl %%fs:0x18, %0" : "=r"(block));  // the thread's own information block
    const auto low = reinterpret_cast<std::uintptr_t>(block->StackLimit);
    const auto high = reinterpret_cast<std::uintptr_t>(block->StackBase);
    std::uintptr_t frame = context.Ebp;
    while (count < maxFrames && frame >= low && frame + 8 <= high && frame % 4 == 0 &&
           Readable(frame, 8)) {
        const auto* words = reinterpret_cast<const std::uintptr_t*>(frame);
        const std::uintptr_t next = words[0], returnAddress = words[1];
        if (returnAddress == 0) break;
        frames[count++] = returnAddress;
        if (next <= frame) break;  // the chain must climb the stack
        frame = next;
    }
    return count;
}

void Capture(const EXCEPTION_POINTERS& pointers) {
    const EXCEPTION_RECORD& exception = *pointers.ExceptionRecord;
    const CONTEXT& c = *pointers.ContextRecord;
    record.code = exception.ExceptionCode;
    record.address = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
    record.registers = {c.Eip, c.Eax, c.Ebx, c.Ecx, c.Edx, c.Ebp, c.Esi, c.Edi, c.SegCs, c.EFlags};
    record.frameCount = WalkFrames(c, record.frames.data(), FaultRecord::MaxFrames);
    if (record.frames[0] != record.address) {
        record.frames[0] = record.address;
        record.frameCount = std::max(record.frameCount, 1);
    }
}

[[noreturn]] void RunHandler() {
    FaultHandlerAlive();
    SetEvent(watchdogArmed);
    if (FaultHandlerFunction run = handler.load()) run(record);
    EndProcess();  // a handler that returns still ends the process with 0
}

DWORD WINAPI Reporter(void*) {
    SetEvent(threadRunning);
    WaitForSingleObject(reportDue, INFINITE);
    RunHandler();
}

DWORD WINAPI Watchdog(void*) {
    SetEvent(threadRunning);
    WaitForSingleObject(watchdogArmed, INFINITE);
    for (;;) {
        Sleep(WatchdogTickMs);
        if (GetTickCount64() - lastSignOfLife.load() > stallLimitMs) EndProcess();
    }
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
    if (handler.load() == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    int idle = Idle;
    if (!state.compare_exchange_strong(idle, Handling)) EndProcess();  // a second fault
    Capture(*pointers);
    if (GetCurrentThreadId() == uiThread && record.code != fault_code::StackOverflow) RunHandler();
    FaultHandlerAlive();
    SetEvent(reportDue);
    for (;;) Sleep(INFINITE);  // the reporter ends the process
}

// Returns once the thread runs: under Wine a process that exits while one of its threads is
// still starting (a second copy ends right after start-up) may die by SIGSEGV instead of
// exiting with 0.
bool StartThread(LPTHREAD_START_ROUTINE body, SIZE_T stack) {
    HANDLE thread =
        CreateThread(nullptr, stack, body, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    WaitForSingleObject(threadRunning, ThreadStartLimitMs);
    return true;
}

// The line table in the running image's .mnlines section (see tools/line_table.py).
struct LineTable {
    struct Entry {
        std::uint32_t offset, line, file;
    };
    const Entry* entries = nullptr;
    std::uint32_t count = 0;
    const char* names = nullptr;
    const char* namesEnd = nullptr;
    std::uint32_t fileCount = 0;
};

LineTable FindLineTable(HMODULE image) {
    LineTable table;
    const auto* base = reinterpret_cast<const unsigned char*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return table;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return table;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, ".mnlines", 8) != 0) continue;
        const unsigned char* data = base + section->VirtualAddress;
        const std::size_t size = std::min(section->Misc.VirtualSize, section->SizeOfRawData);
        std::uint32_t header[3];
        if (size < sizeof header) return table;
        std::memcpy(header, data, sizeof header);
        if (std::memcmp(data, "MNLT", 4) != 0) return table;
        const std::size_t entriesEnd =
            sizeof header + std::size_t{header[1]} * sizeof(LineTable::Entry);
        if (entriesEnd > size) return table;
        table.entries = reinterpret_cast<const LineTable::Entry*>(data + sizeof header);
        table.count = header[1];
        table.fileCount = header[2];
        table.names = reinterpret_cast<const char*>(data + entriesEnd);
        table.namesEnd = reinterpret_cast<const char*>(data + size);
        return table;
    }
    return table;
}

// The n-th NUL-terminated name, or nullptr.
const char* FileName(const LineTable& table, std::uint32_t n) {
    if (n >= table.fileCount) return nullptr;
    const char* name = table.names;
    for (; n > 0 && name < table.namesEnd; --n) name += strnlen(name, table.namesEnd - name) + 1;
    return name < table.namesEnd ? name : nullptr;
}

}  // namespace

bool InstallFaultTrap(int stallLimit) {
    static bool installed = false;
    if (installed) return true;
    uiThread = GetCurrentThreadId();
    stallLimitMs = static_cast<DWORD>(std::max(stallLimit, 1));
    ULONG reserve = UiStackReserve;
    SetThreadStackGuarantee(&reserve);
    reportDue = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watchdogArmed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    threadRunning = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!reportDue || !watchdogArmed || !threadRunning ||
        !StartThread(Reporter, ReporterStackSize) || !StartThread(Watchdog, 64 * 1024))
        return false;
    // No system error box for a fault: the program's own dialog reports it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(&OnUnhandledException);
    installed = true;
    return true;
}

void SetFaultHandler(FaultHandlerFunction function) { handler.store(function); }

// Windows sends a GUI program no quit signals: its quit requests are window messages (a
// close request, the end of the session), which the window layer reports.
void SetQuitHandler(QuitHandlerFunction) {}

bool FaultTrapped() { return state.load() != Idle; }

void FaultHandlerAlive() { lastSignOfLife.store(GetTickCount64()); }

// Signals do not reach a Windows program; the trap takes the codes from the exception
// records themselves.
std::uint32_t FaultCodeFor(int signal, int /*signalCode*/, bool /*stackOverflow*/) {
    return fault_code::UnknownBase + static_cast<std::uint32_t>(signal);
}

void WriteToStandardError(std::string_view text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

SourcePosition LookupSourcePosition(std::uintptr_t address) {
    HMODULE image = GetModuleHandleW(nullptr);
    const LineTable table = FindLineTable(image);
    const auto base = reinterpret_cast<std::uintptr_t>(image);
    if (!table.entries || address < base) return {};
    const auto offset = static_cast<std::uint32_t>(address - base);
    // The last row at or before the address is the statement it belongs to.
    const LineTable::Entry* end = table.entries + table.count;
    const LineTable::Entry* after = std::upper_bound(
        table.entries, end, offset,
        [](std::uint32_t value, const auto& entry) { return value < entry.offset; });
    if (after == table.entries) return {};
    const LineTable::Entry& row = after[-1];
    const char* name = FileName(table, row.file);
    if (row.line == 0 || !name) return {};
    return SourcePosition{name, static_cast<int>(row.line)};
}

// A return address points after its call: the call itself is one byte back.
SourcePosition LookupSourcePosition(const FaultRecord& record) {
    for (int i = 0; i < record.frameCount; ++i) {
        const std::uintptr_t address = i == 0 ? record.frames[0] : record.frames[i] - 1;
        SourcePosition position = LookupSourcePosition(address);
        if (position.line > 0) return position;
    }
    return {};
}

}  // namespace platform
