// The fault trap's use of the program's own debug information (elfutils libdwfl): the stack
// walk from a signal's machine context and the source position of an address.
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <sys/auxv.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/fault_trap.h"
#include "platform/posix/fault_trap_internal.h"

namespace platform {

namespace {

// Whether the module holds the program's entry point, i.e. is the executable itself.
bool IsOwnExecutable(Dwfl_Module* module) {
    Dwarf_Addr start = 0, end = 0;
    dwfl_module_info(module, nullptr, &start, &end, nullptr, nullptr, nullptr, nullptr);
    const Dwarf_Addr entry = getauxval(AT_ENTRY);
    return entry >= start && entry < end;
}

// Separate debug files are looked for only for our own executable (the others need nothing
// but their unwind tables); never through the network.
int FindDebuginfo(Dwfl_Module* module, void** userdata, const char* moduleName, Dwarf_Addr base,
                  const char* fileName, const char* debuglinkFile, GElf_Word debuglinkCrc,
                  char** debuginfoFileName) {
    if (!IsOwnExecutable(module)) return -1;
    return dwfl_standard_find_debuginfo(module, userdata, moduleName, base, fileName, debuglinkFile,
                                        debuglinkCrc, debuginfoFileName);
}

const Dwfl_Callbacks ProcessCallbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = FindDebuginfo,
    .section_address = nullptr,
    .debuginfo_path = nullptr,
};

// The modules of this process as they are mapped now. nullptr on failure.
Dwfl* OpenOwnProcess() {
    Dwfl* dwfl = dwfl_begin(&ProcessCallbacks);
    if (dwfl == nullptr) return nullptr;
    dwfl_report_begin(dwfl);
    if (dwfl_linux_proc_report(dwfl, getpid()) != 0 ||
        dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
        dwfl_end(dwfl);
        return nullptr;
    }
    return dwfl;
}

struct DwflCloser {
    Dwfl* dwfl;
    ~DwflCloser() {
        if (dwfl) dwfl_end(dwfl);
    }
};

// --- stack walk ------------------------------------------------------------------------------

struct Walk {
    const fault_trap_detail::StackSnapshot* snapshot;
    pid_t thread;
    std::uintptr_t* frames;
    int maxFrames;
    int count;
};

// Reads a word of the snapshot, or of our own memory without risking a fault (the kernel
// checks the address).
bool ReadMemory(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* arg) {
    const auto& snapshot = *static_cast<Walk*>(arg)->snapshot;
    if (address >= snapshot.base && address - snapshot.base + sizeof *result <= snapshot.size) {
        std::memcpy(result, snapshot.stack + (address - snapshot.base), sizeof *result);
        return true;
    }
    iovec local{result, sizeof *result};
    iovec remote{reinterpret_cast<void*>(address), sizeof *result};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(sizeof *result);
}

pid_t NextThread(Dwfl*, void* arg, void** threadArg) {
    if (*threadArg != nullptr) return 0;
    *threadArg = arg;
    return static_cast<Walk*>(arg)->thread;
}

bool GetThread(Dwfl*, pid_t tid, void* arg, void** threadArg) {
    *threadArg = arg;
    return tid == static_cast<Walk*>(arg)->thread;
}

bool SetInitialRegisters(Dwfl_Thread* thread, void* arg) {
    const ucontext_t& context = static_cast<Walk*>(arg)->snapshot->context;
#if defined(__x86_64__)
    const greg_t* g = context.uc_mcontext.gregs;
    // DWARF numbering: rax rdx rcx rbx rsi rdi rbp rsp r8..r15, then rip as the return column.
    const int order[17] = {REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI,
                           REG_RBP, REG_RSP, REG_R8,  REG_R9,  REG_R10, REG_R11,
                           REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    Dwarf_Word registers[17];
    for (int i = 0; i < 17; ++i) registers[i] = static_cast<Dwarf_Word>(g[order[i]]);
    return dwfl_thread_state_registers(thread, 0, 17, registers);
#elif defined(__aarch64__)
    Dwarf_Word registers[32];
    for (int i = 0; i < 31; ++i) registers[i] = context.uc_mcontext.regs[i];
    registers[31] = context.uc_mcontext.sp;
    if (!dwfl_thread_state_registers(thread, 0, 32, registers)) return false;
    dwfl_thread_state_register_pc(thread, context.uc_mcontext.pc);
    return true;
#else
    (void)thread;
    (void)context;
    return false;
#endif
}

const Dwfl_Thread_Callbacks ThreadCallbacks = {
    .next_thread = NextThread,
    .get_thread = GetThread,
    .memory_read = ReadMemory,
    .set_initial_registers = SetInitialRegisters,
    .detach = nullptr,
    .thread_detach = nullptr,
};

int OnFrame(Dwfl_Frame* frame, void* arg) {
    auto& walk = *static_cast<Walk*>(arg);
    Dwarf_Addr pc = 0;
    if (!dwfl_frame_pc(frame, &pc, nullptr)) return DWARF_CB_ABORT;
    walk.frames[walk.count++] = static_cast<std::uintptr_t>(pc);
    return walk.count < walk.maxFrames ? DWARF_CB_OK : DWARF_CB_ABORT;
}

// --- source positions ------------------------------------------------------------------------

bool IsSystemHeader(std::string_view path) {
    return path.starts_with("/usr/include/") || path.starts_with("/usr/lib/") ||
           path.starts_with("/usr/local/include/");
}

std::string FileNameOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct Found {
    SourcePosition position;
    bool ours = false;  // in our own sources, not in a system header
};

// The call site of the innermost inlined call that lies in our own sources, if any.
bool InlinedCallSite(Dwfl_Module* module, Dwarf_Addr address, Found& found) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = dwfl_module_addrdie(module, address, &bias);
    Dwarf_Files* files = nullptr;
    std::size_t fileCount = 0;
    if (unit == nullptr || dwarf_getsrcfiles(unit, &files, &fileCount) != 0) return false;
    Dwarf_Die* scopes = nullptr;
    const int scopeCount = dwarf_getscopes(unit, address - bias, &scopes);
    bool hit = false;
    for (int i = 0; i < scopeCount && !hit; ++i) {
        if (dwarf_tag(&scopes[i]) != DW_TAG_inlined_subroutine) continue;
        Dwarf_Attribute attribute;
        Dwarf_Word fileIndex = 0, line = 0;
        if (dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_file, &attribute), &fileIndex) != 0 ||
            dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_line, &attribute), &line) != 0 ||
            fileIndex >= fileCount)
            continue;
        const char* file = dwarf_filesrc(files, fileIndex, nullptr, nullptr);
        if (file == nullptr || IsSystemHeader(file)) continue;
        found = {{FileNameOf(file), static_cast<int>(line)}, true};
        hit = true;
    }
    std::free(scopes);
    return hit;
}

Found Lookup(Dwfl* dwfl, Dwarf_Addr address) {
    Dwfl_Module* module = dwfl_addrmodule(dwfl, address);
    if (module == nullptr || !IsOwnExecutable(module)) return {};
    Dwfl_Line* line = dwfl_module_getsrc(module, address);
    int lineNumber = 0;
    const char* file =
        line ? dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr) : nullptr;
    if (file == nullptr || lineNumber <= 0) return {};
    Found found{{FileNameOf(file), lineNumber}, !IsSystemHeader(file)};
    if (!found.ours) InlinedCallSite(module, address, found);
    return found;
}

}  // namespace

namespace fault_trap_detail {

void TakeSnapshot(const ucontext_t& context, StackSnapshot& snapshot) {
    snapshot.context = context;
#if defined(__x86_64__)
    snapshot.base = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    snapshot.base = static_cast<std::uintptr_t>(context.uc_mcontext.sp);
#else
    snapshot.base = 0;
#endif
    snapshot.size = 0;
    if (snapshot.base == 0) return;
    // One piece per page: a transfer stops at the first piece that is not mapped (the end of
    // the stack) but keeps the pieces before it.
    constexpr std::size_t Page = 4096;
    constexpr std::size_t MaxPieces = StackSnapshot::Capacity / Page + 1;
    iovec local{snapshot.stack, StackSnapshot::Capacity};
    iovec remote[MaxPieces];
    std::size_t pieces = 0, covered = 0;
    while (covered < StackSnapshot::Capacity && pieces < MaxPieces) {
        const std::uintptr_t at = snapshot.base + covered;
        const std::size_t piece = std::min(Page - at % Page, StackSnapshot::Capacity - covered);
        remote[pieces++] = {reinterpret_cast<void*>(at), piece};
        covered += piece;
    }
    const ssize_t copied = process_vm_readv(getpid(), &local, 1, remote, pieces, 0);
    snapshot.size = copied > 0 ? static_cast<std::size_t>(copied) : 0;
}

int WalkStack(const StackSnapshot& snapshot, std::uintptr_t* frames, int maxFrames) {
    Dwfl* dwfl = OpenOwnProcess();
    if (dwfl == nullptr) return 0;
    DwflCloser closer{dwfl};
    Walk walk{&snapshot, gettid(), frames, maxFrames, 0};
    if (!dwfl_attach_state(dwfl, nullptr, getpid(), &ThreadCallbacks, &walk)) return 0;
    dwfl_getthread_frames(dwfl, walk.thread, OnFrame, &walk);
    return walk.count;
}

}  // namespace fault_trap_detail

SourcePosition LookupSourcePosition(std::uintptr_t address) {
    Dwfl* dwfl = OpenOwnProcess();
    if (dwfl == nullptr) return {};
    DwflCloser closer{dwfl};
    return Lookup(dwfl, address).position;
}

SourcePosition LookupSourcePosition(const FaultRecord& record) {
    Dwfl* dwfl = OpenOwnProcess();
    if (dwfl == nullptr) return {};
    DwflCloser closer{dwfl};
    Found fallback;
    for (int i = 0; i < record.frameCount && i < FaultRecord::MaxFrames; ++i) {
        // A caller's return address may already belong to the next statement.
        const Dwarf_Addr address = i == 0 ? record.frames[0] : record.frames[i] - 1;
        Found found = Lookup(dwfl, address);
        if (found.ours) {
            FaultHandlerAlive();
            return found.position;
        }
        if (fallback.position.line == 0) fallback = found;
    }
    FaultHandlerAlive();
    return fallback.position;
}

}  // namespace platform
