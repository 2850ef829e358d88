// The fault report: what the error dialog shows about a run-time fault, as fixed-format text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
struct FaultRecord;
struct SourcePosition;
}  // namespace platform

namespace minnow {

// Registers at the fault under the report's labels (EAX, ...); on 64-bit processors they
// hold the full 64-bit registers (RAX, ...).
struct ReportRegisters {
    std::uint64_t eax = 0;
    std::uint64_t ebx = 0;
    std::uint64_t ecx = 0;
    std::uint64_t edx = 0;
    std::uint64_t ebp = 0;
    std::uint64_t esi = 0;
    std::uint64_t edi = 0;
    std::uint64_t segCs = 0;
    std::uint64_t eflags = 0;
};

struct FaultReport {
    std::uint32_t code = 0;
    std::uint64_t address = 0;  // the faulting instruction, shown as EIP (RIP)
    int line = 0;               // source line of the statement that was running, 0 unknown
    std::string moduleName;     // digested into the Module ID
    ReportRegisters registers;
};

// The name the report digests for a source file: "Main Module" for the file that holds
// main() and for an unknown file (as a marker of 0 would say), else the file name itself.
std::string ModuleNameOf(std::string_view sourceFileName);

// The report of a trapped fault with the source position found for it.
FaultReport MakeFaultReport(const platform::FaultRecord& record,
                            const platform::SourcePosition& position);

// The description of an exception code; "UNKNOWN Error" for a code outside the table.
std::string_view FaultDescription(std::uint32_t code);

// The sixteen report lines joined by CR LF, without a break after the last.
std::string BuildErrorReport(const FaultReport& report);

}  // namespace minnow
