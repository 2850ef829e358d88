#include "errordialog/error_report.h"

#include <array>
#include <utility>

#include "platform/digest.h"
#include "platform/fault_trap.h"

namespace minnow {

namespace {

struct FaultDescriptionEntry {
    std::uint32_t code;
    std::string_view description;
};

// Copied exactly, spelling and trailing space included: users and tools match on this text.
constexpr std::array<FaultDescriptionEntry, 20> FaultDescriptionTable = {{
    {0x00000000, "No Error"},
    {0x80000003, "BREAKPOINT A breakpoint was encountered."},
    {0x80000004,
     "SINGLE_STEP The CPU has signalled that one instruction has been executed.Only of interest to "
     "Debuggers"},
    {0xC0000005,
     "An attemped read or write to/from an address to which that process isn't allowed"},
    {0xC0000008,
     "INVALID_HANDLE The API call was passed a handle to a kernel object which was invalid "
     "-usually because that handle has already been closed."},
    {0xC000001D, "Try to execute an invalid instruction -such as MMX opcodes on a non MMX system"},
    {0xC0000025,
     "The exception filter returned EXCEPTION_CONTINUE_EXCEPTION when the exception raised isn't "
     "restartable"},
    {0xC0000026,
     "INVALID_DISPOSITION Whatever number the exception filter returned, it wasn't a value the OS "
     "knows about."},
    {0xC000008D,
     "FLOAT_DENORMAL_OPERAND One of the operands in a floating-point operation is too small to be "
     "represented in a floating-point value."},
    {0xC000008E, "FLOAT_DIVIDE_BY_ZERO The thread tried to divide a floating-point value by zero."},
    {0xC000008F,
     "FLOAT_INEXACT_RESULT The accuracy of the last floating point operation is worse than usual "
     "as it is impossible to represent in the float accurately,"},
    {0xC0000090, "FLOAT_INVALID_OPERATION Any other floating-point exception."},
    {0xC0000091, "FLOAT_OVERFLOW The result was too big to represent"},
    {0xC0000092,
     "FLOAT_STACK_CHECK A floating point stack overflowed or underflow. This related to the "
     "baroque design of the floating point unit."},
    {0xC0000093, "FLT_UNDERFLOW The result was too small to represent"},
    {0xC0000094, "Attempted division by zero"},
    {0xC0000096,
     "The instruction is not allowed in the current ring (inport, outport & control register "
     "manipulation usually)"},
    {0xC00000FD,
     "Stack overflow.Can occur during errant recursion, or when a function creates a particularly "
     "large array on the stack."},
    {0xC000013A, "CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
    {0xC0000142, "EXCEPTION_DLL_Initialisation_Failure raised when DllMain() returns false (?)"},
}};

constexpr std::string_view UnknownDescription = "UNKNOWN Error";
constexpr std::string_view MainModuleName = "Main Module";
constexpr std::string_view MainSourceFile = "main.cpp";
constexpr std::string_view LineBreak = "\r\n";

std::string Hex(std::uint64_t value) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), Digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

std::string RegisterLine(std::string_view name, std::uint64_t value) {
    return "Register  " + std::string(name) + "\t=\t0x" + Hex(value);
}

}  // namespace

std::string ModuleNameOf(std::string_view sourceFileName) {
    if (sourceFileName.empty() || sourceFileName == MainSourceFile)
        return std::string(MainModuleName);
    return std::string(sourceFileName);
}

FaultReport MakeFaultReport(const platform::FaultRecord& record,
                            const platform::SourcePosition& position) {
    FaultReport report;
    report.code = record.code;
    report.address = record.address;
    report.line = position.line;
    report.moduleName = ModuleNameOf(position.file);
    const platform::FaultRegisters& r = record.registers;
    report.registers = {r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.cs, r.flags};
    return report;
}

std::string_view FaultDescription(std::uint32_t code) {
    for (const FaultDescriptionEntry& entry : FaultDescriptionTable) {
        if (entry.code == code) return entry.description;
    }
    return UnknownDescription;
}

std::string BuildErrorReport(const FaultReport& report) {
    const ReportRegisters& r = report.registers;
    const std::pair<std::string_view, std::uint64_t> registers[] = {
        {"EIP", report.address}, {"EAX", r.eax},       {"EBX", r.ebx}, {"ECX", r.ecx},
        {"EDX", r.edx},          {"EBP", r.ebp},       {"ESI", r.esi}, {"EDI", r.edi},
        {"SegCS", r.segCs},      {"FFlags", r.eflags},
    };
    std::string text = "Error: 0x" + Hex(report.code);
    text += LineBreak;
    text += "Error desription: " + std::string(FaultDescription(report.code));
    text += LineBreak;
    text += LineBreak;
    text += "Line: \t\t" + std::to_string(report.line);
    text += LineBreak;
    text += "Module ID: \t" + platform::Md5Hex(report.moduleName);
    text += LineBreak;
    for (const auto& [name, value] : registers) {
        text += LineBreak;
        text += RegisterLine(name, value);
    }
    return text;
}

}  // namespace minnow
