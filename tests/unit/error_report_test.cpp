// The fault report text and the error dialog's own logic (against a recording window).
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "errordialog/error_dialog.h"
#include "errordialog/error_report.h"
#include "platform/fault_trap.h"
#include "unit/fakes.h"

namespace {

using minnow::BuildErrorReport;
using minnow::FaultReport;

// Digests computed with md5sum.
constexpr const char* MainModuleMd5 = "d61cf7e51d84b03624ebc7e56b34fc92";  // "Main Module"
constexpr const char* EventloopMd5 = "b30b6bfc190958e3444ab07a9dcdab2c";   // "eventloop.cpp"

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

FaultReport DivisionInMain() {
    FaultReport report;
    report.code = 0xC0000094;
    report.address = 0x401A2F;
    report.line = 42;
    report.moduleName = "Main Module";
    report.registers = {0x64, 0,    0x1C,   0xFFFFFFFFFFFFFFFF, 0x7FFE48ED8AD0, 0x10,
                        0xA,  0x33, 0x10246};
    return report;
}

TEST(ErrorReportTest, IsTheSixteenLinesExactly) {
    EXPECT_EQ(BuildErrorReport(DivisionInMain()),
              "Error: 0xC0000094\r\n"
              "Error desription: Attempted division by zero\r\n"
              "\r\n"
              "Line: \t\t42\r\n"
              "Module ID: \td61cf7e51d84b03624ebc7e56b34fc92\r\n"
              "\r\n"
              "Register  EIP\t=\t0x401A2F\r\n"
              "Register  EAX\t=\t0x64\r\n"
              "Register  EBX\t=\t0x0\r\n"
              "Register  ECX\t=\t0x1C\r\n"
              "Register  EDX\t=\t0xFFFFFFFFFFFFFFFF\r\n"
              "Register  EBP\t=\t0x7FFE48ED8AD0\r\n"
              "Register  ESI\t=\t0x10\r\n"
              "Register  EDI\t=\t0xA\r\n"
              "Register  SegCS\t=\t0x33\r\n"
              "Register  FFlags\t=\t0x10246");
}

TEST(ErrorReportTest, EndsWithoutLineBreakAndUsesOnlyCrLf) {
    const std::string text = BuildErrorReport(DivisionInMain());
    EXPECT_EQ(text.back(), '6');
    EXPECT_EQ(Lines(text).size(), 16u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
}

struct CodeCase {
    std::uint32_t code;
    const char* firstLine;
    const char* secondLine;
};

class ErrorReportCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ErrorReportCodeTest, NamesCodeAndDescription) {
    FaultReport report = DivisionInMain();
    report.code = GetParam().code;
    const std::vector<std::string> lines = Lines(BuildErrorReport(report));
    EXPECT_EQ(lines[0], GetParam().firstLine);
    EXPECT_EQ(lines[1], GetParam().secondLine);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorReportCodeTest,
    testing::Values(
        CodeCase{0x00000000, "Error: 0x0", "Error desription: No Error"},
        CodeCase{0x80000003, "Error: 0x80000003",
                 "Error desription: BREAKPOINT A breakpoint was encountered."},
        CodeCase{0x80000004, "Error: 0x80000004",
                 "Error desription: SINGLE_STEP The CPU has signalled that one instruction has "
                 "been executed.Only of interest to Debuggers"},
        CodeCase{0xC0000005, "Error: 0xC0000005",
                 "Error desription: An attemped read or write to/from an address to which that "
                 "process isn't allowed"},
        CodeCase{0xC000001D, "Error: 0xC000001D",
                 "Error desription: Try to execute an invalid instruction -such as MMX opcodes "
                 "on a non MMX system"},
        CodeCase{0xC000008E, "Error: 0xC000008E",
                 "Error desription: FLOAT_DIVIDE_BY_ZERO The thread tried to divide a "
                 "floating-point value by zero."},
        CodeCase{0xC000008F, "Error: 0xC000008F",
                 "Error desription: FLOAT_INEXACT_RESULT The accuracy of the last floating "
                 "point operation is worse than usual as it is impossible to represent in the "
                 "float accurately,"},
        CodeCase{0xC0000094, "Error: 0xC0000094", "Error desription: Attempted division by zero"},
        CodeCase{0xC00000FD, "Error: 0xC00000FD",
                 "Error desription: Stack overflow.Can occur during errant recursion, or when a "
                 "function creates a particularly large array on the stack."},
        CodeCase{0xC000013A, "Error: 0xC000013A",
                 "Error desription: CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
        CodeCase{0xC0000142, "Error: 0xC0000142",
                 "Error desription: EXCEPTION_DLL_Initialisation_Failure raised when DllMain() "
                 "returns false (?)"},
        // Outside the table: neighbours of table codes and what the trap makes of odd signals.
        CodeCase{0xC0000095, "Error: 0xC0000095", "Error desription: UNKNOWN Error"},
        CodeCase{0xC000008C, "Error: 0xC000008C", "Error desription: UNKNOWN Error"},
        CodeCase{0xE0000008, "Error: 0xE0000008", "Error desription: UNKNOWN Error"},
        CodeCase{0x00000001, "Error: 0x1", "Error desription: UNKNOWN Error"},
        CodeCase{0xFFFFFFFF, "Error: 0xFFFFFFFF", "Error desription: UNKNOWN Error"}));

TEST(ErrorReportTest, ModuleIdIsLowerCaseMd5OfModuleName) {
    FaultReport report = DivisionInMain();
    EXPECT_EQ(Lines(BuildErrorReport(report))[4], std::string("Module ID: \t") + MainModuleMd5);
    report.moduleName = "eventloop.cpp";
    EXPECT_EQ(Lines(BuildErrorReport(report))[4], std::string("Module ID: \t") + EventloopMd5);
}

TEST(ErrorReportTest, ModuleNameIsMainModuleForMainAndForUnknown) {
    EXPECT_EQ(minnow::ModuleNameOf("main.cpp"), "Main Module");
    EXPECT_EQ(minnow::ModuleNameOf(""), "Main Module");
    EXPECT_EQ(minnow::ModuleNameOf("eventloop.cpp"), "eventloop.cpp");
    EXPECT_EQ(minnow::ModuleNameOf("main.h"), "main.h");
}

TEST(ErrorReportTest, FromFaultRecordEveryRegisterLandsUnderItsOwnLabel) {
    platform::FaultRecord record;
    record.code = 0xC0000005;
    record.address = 0x1001;
    record.registers = {0x1001, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x17, 0x33, 0x246};
    const FaultReport report = minnow::MakeFaultReport(record, {"eventloop.cpp", 77});
    const std::vector<std::string> lines = Lines(BuildErrorReport(report));
    EXPECT_EQ(lines[0], "Error: 0xC0000005");
    EXPECT_EQ(lines[3], "Line: \t\t77");
    EXPECT_EQ(lines[4], std::string("Module ID: \t") + EventloopMd5);
    const std::vector<std::string> expected = {
        "Register  EIP\t=\t0x1001",  "Register  EAX\t=\t0xA1", "Register  EBX\t=\t0xB2",
        "Register  ECX\t=\t0xC3",    "Register  EDX\t=\t0xD4", "Register  EBP\t=\t0xE5",
        "Register  ESI\t=\t0xF6",    "Register  EDI\t=\t0x17", "Register  SegCS\t=\t0x33",
        "Register  FFlags\t=\t0x246"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), expected);
}

TEST(ErrorReportTest, FromFaultRecordWithoutPositionIsMainModuleLineZero) {
    platform::FaultRecord record;
    record.code = 0xC0000005;
    const FaultReport report = minnow::MakeFaultReport(record, {});
    EXPECT_EQ(report.line, 0);
    EXPECT_EQ(report.moduleName, "Main Module");
}

// --- the dialog --------------------------------------------------------------------------------

using platform::ErrorWindowEvent;

struct NoMoreEvents : std::runtime_error {
    NoMoreEvents() : std::runtime_error("the dialog waited past the scripted events") {}
};

class RecordingErrorWindow : public platform::ErrorWindow {
  public:
    std::vector<std::string> log;
    std::deque<ErrorWindowEvent> events;
    bool openResult = true;
    bool canHoldControls = true;
    std::string text, report;
    int waits = 0;

    bool Open(int window, int width, int height, const std::string& title) override {
        log.push_back("Open " + std::to_string(window) + " " + std::to_string(width) + "x" +
                      std::to_string(height) + " " + title);
        return openResult;
    }
    bool CanHoldControls() override { return canHoldControls; }
    void CreateErrorIcon(int control, int x, int y, int w, int h) override {
        log.push_back("Icon " + Place(control, x, y, w, h));
    }
    void CreateText(int control, int x, int y, int w, int h, const std::string& t) override {
        log.push_back("Text " + Place(control, x, y, w, h));
        text = t;
    }
    void CreateReportBox(int control, int x, int y, int w, int h, const std::string& r) override {
        log.push_back("Report " + Place(control, x, y, w, h));
        report = r;
    }
    void SetButtonFaceBackground(int control) override {
        log.push_back("ButtonFace " + std::to_string(control));
    }
    void CreateFlatButton(int control, int x, int y, int w, int h,
                          const std::string& caption) override {
        log.push_back("Button " + Place(control, x, y, w, h) + " " + caption);
    }
    void EnableControl(int control, platform::ControlState state) override {
        log.push_back((state == platform::ControlState::Enabled ? "Enable " : "Disable ") +
                      std::to_string(control));
    }
    void ShowTopmostWithoutActivating() override { log.push_back("Show"); }
    ErrorWindowEvent WaitEvent() override {
        ++waits;
        if (events.empty()) throw NoMoreEvents();
        ErrorWindowEvent event = events.front();
        events.pop_front();
        return event;
    }

  private:
    static std::string Place(int control, int x, int y, int w, int h) {
        return std::to_string(control) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
               std::to_string(w) + "x" + std::to_string(h);
    }
};

ErrorWindowEvent Click(int control) { return {ErrorWindowEvent::Kind::ControlClick, control}; }
ErrorWindowEvent CloseRequest() { return {ErrorWindowEvent::Kind::CloseRequest, -1}; }

class ErrorDialogTest : public testing::Test {
  protected:
    // Runs the dialog until it ends the program; false if it waited past the script.
    bool RunDialog(const std::string& message = "An error occured while running %file%") {
        try {
            minnow::ShowErrorDialog(test.app, window, captions, "Error message", message,
                                    "the report");
        } catch (const fakes::ProgramEnded&) {
            return true;
        } catch (const NoMoreEvents&) {
            return false;
        }
    }

    fakes::TestApp test;
    RecordingErrorWindow window;
    minnow::ErrorDialogCaptions captions;
};

TEST_F(ErrorDialogTest, BuildsWindowAndControlsAsLaidOut) {
    window.events = {CloseRequest()};
    ASSERT_TRUE(RunDialog());
    const std::vector<std::string> expected = {"Open 999 400x270 Error message",
                                               "Icon 0 10,10 32x32",
                                               "Text 1 60,17 280x32",
                                               "Report 2 10,50 380x170",
                                               "ButtonFace 2",
                                               "Button 3 10,230 120x27 &End",
                                               "Button 5 140,230 120x27 &Send bug report",
                                               "Button 4 270,230 120x27 &Continue",
                                               "Disable 4",
                                               "Disable 5",
                                               "Show"};
    EXPECT_EQ(window.log, expected);
    EXPECT_EQ(window.report, "the report");
}

TEST_F(ErrorDialogTest, MessageNamesTheProgramFile) {
    window.events = {CloseRequest()};
    test.kernel.programPath = "/home/user/Media Tools/minnow-1.00";
    ASSERT_TRUE(RunDialog());
    EXPECT_EQ(window.text, "An error occured while running minnow-1.00");
}

TEST_F(ErrorDialogTest, EveryPlaceholderIsReplaced) {
    window.events = {CloseRequest()};
    test.kernel.programPath = "C:\\Programs\\Minnow\\minnow.exe";
    ASSERT_TRUE(RunDialog("%file% (%file%)"));
    EXPECT_EQ(window.text, "minnow.exe (minnow.exe)");
}

TEST_F(ErrorDialogTest, WithoutBugReportCaptionThatButtonIsLeftOut) {
    captions.sendBugReport.clear();
    window.events = {CloseRequest()};
    ASSERT_TRUE(RunDialog());
    for (const std::string& entry : window.log)
        EXPECT_EQ(entry.find("Button 5"), std::string::npos);
}

TEST_F(ErrorDialogTest, EndClickEndsProgramAndOtherClicksAreIgnored) {
    window.events = {Click(4), Click(5), Click(2), Click(3)};
    ASSERT_TRUE(RunDialog());
    EXPECT_EQ(window.waits, 4);
    EXPECT_EQ(test.kernel.endCalls, 1);
}

TEST_F(ErrorDialogTest, CloseRequestEndsProgram) {
    window.events = {Click(4), CloseRequest()};
    ASSERT_TRUE(RunDialog());
    EXPECT_EQ(window.waits, 2);
    EXPECT_EQ(test.kernel.endCalls, 1);
}

TEST_F(ErrorDialogTest, WindowThatCannotOpenEndsProgramAtOnce) {
    window.openResult = false;
    ASSERT_TRUE(RunDialog());
    EXPECT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.waits, 0);
    EXPECT_EQ(test.kernel.endCalls, 1);
}

TEST_F(ErrorDialogTest, WindowWithoutControlsIsShownEmptyAndClosing) {
    window.canHoldControls = false;
    window.events = {CloseRequest()};
    ASSERT_TRUE(RunDialog());
    EXPECT_EQ(window.log, (std::vector<std::string>{"Open 999 400x270 Error message", "Show"}));
    EXPECT_EQ(test.kernel.endCalls, 1);
}

}  // namespace
