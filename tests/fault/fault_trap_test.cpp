// The fault trap against real faults: each case faults in a child process whose handler
// prints what it was given, so the code, the source line, the thread and the exit code of
// every path can be checked without a display.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <QCoreApplication>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "platform/digest.h"
#include "platform/fault_trap.h"

namespace {

using platform::FaultCodeFor;
using namespace platform::fault_code;

// --- the mapping of signals to codes ---------------------------------------------------------

struct SignalCase {
    int signal;
    int signalCode;
    bool stackOverflow;
    std::uint32_t expected;
};

class FaultCodeTest : public testing::TestWithParam<SignalCase> {};

TEST_P(FaultCodeTest, MapsSignalToWindowsCode) {
    const SignalCase& c = GetParam();
    EXPECT_EQ(FaultCodeFor(c.signal, c.signalCode, c.stackOverflow), c.expected)
        << "signal " << c.signal << " code " << c.signalCode;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FaultCodeTest,
    testing::Values(SignalCase{SIGSEGV, SEGV_MAPERR, false, AccessViolation},
                    SignalCase{SIGSEGV, SEGV_ACCERR, false, AccessViolation},
                    SignalCase{SIGSEGV, SEGV_MAPERR, true, StackOverflow},
                    SignalCase{SIGSEGV, SI_USER, false, AccessViolation},
                    SignalCase{SIGBUS, BUS_ADRERR, false, AccessViolation},
                    SignalCase{SIGFPE, FPE_INTDIV, false, IntegerDivideByZero},
                    SignalCase{SIGFPE, FPE_INTOVF, false, FloatOverflow},
                    SignalCase{SIGFPE, FPE_FLTDIV, false, FloatDivideByZero},
                    SignalCase{SIGFPE, FPE_FLTOVF, false, FloatOverflow},
                    SignalCase{SIGFPE, FPE_FLTUND, false, FloatUnderflow},
                    SignalCase{SIGFPE, FPE_FLTRES, false, FloatInexactResult},
                    SignalCase{SIGFPE, FPE_FLTINV, false, FloatInvalidOperation},
                    SignalCase{SIGFPE, FPE_FLTSUB, false, ArrayBoundsExceeded},
                    SignalCase{SIGFPE, SI_USER, false, UnknownBase + SIGFPE},
                    SignalCase{SIGILL, ILL_ILLOPN, false, IllegalInstruction},
                    SignalCase{SIGILL, ILL_PRVOPC, false, PrivilegedInstruction},
                    SignalCase{SIGILL, ILL_PRVREG, false, PrivilegedInstruction},
                    SignalCase{SIGTRAP, TRAP_BRKPT, false, Breakpoint},
                    SignalCase{SIGTRAP, SI_KERNEL, false, Breakpoint},
                    SignalCase{SIGTRAP, TRAP_TRACE, false, SingleStep},
                    SignalCase{SIGABRT, SI_TKILL, false, FatalAppExit},
                    SignalCase{SIGABRT, SI_USER, false, FatalAppExit}));

// --- digests ---------------------------------------------------------------------------------

TEST(Md5HexTest, GivesRfc1321TestSuiteDigests) {
    EXPECT_EQ(platform::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(platform::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(platform::Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(platform::Md5Hex(std::string_view("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

// --- live faults -----------------------------------------------------------------------------

// The line the faulting statement stands on, recorded by the statement itself.
volatile int faultLine = 0;
#define ON_THIS_LINE(expression) (faultLine = __LINE__, (expression))

volatile int zero = 0;
volatile int intSink = 0;
volatile double doubleSink = 0;
int* volatile nullPointer = nullptr;
const char* volatile nullString = nullptr;
volatile int recursionStop = -1;

// Prints the record's code, whether the source position is the faulting statement's, which
// thread it runs on and whether inside the signal handler, then ends the process.
void PrintingHandler(const platform::FaultRecord& record) {
    const platform::SourcePosition position = platform::LookupSourcePosition(record);
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    const bool lineOk = position.file == "fault_trap_test.cpp" && position.line == faultLine;
    char text[256];
    std::snprintf(text, sizeof text, "code=%08X line=%s(%s:%d want %d) thread=%s context=%s\n",
                  record.code, lineOk ? "ok" : "wrong", position.file.c_str(), position.line,
                  faultLine, gettid() == getpid() ? "ui" : "other",
                  (stack.ss_flags & SS_ONSTACK) ? "signal" : "safe-point");
    platform::WriteToStandardError(text);
    _exit(0);
}

void Trap(platform::FaultHandlerFunction handler, int stallLimitMs = 10000) {
    ASSERT_TRUE(platform::InstallFaultTrap(stallLimitMs));
    platform::SetFaultHandler(handler);
}

#define NO_SANITIZE __attribute__((noinline, no_sanitize("address", "undefined")))

NO_SANITIZE void DivideByZero() { intSink = ON_THIS_LINE(7 / zero); }
NO_SANITIZE void WriteThroughNull() { ON_THIS_LINE(*nullPointer = 1); }
NO_SANITIZE void InvalidInstruction() { ON_THIS_LINE(__builtin_trap()); }
NO_SANITIZE void FloatDivision() {
    feenableexcept(FE_DIVBYZERO);
    doubleSink = ON_THIS_LINE(1.0 / static_cast<double>(zero));
}
NO_SANITIZE void FaultInsideLibrary() {
    intSink = static_cast<int>(ON_THIS_LINE(std::strlen(nullString)));
}
void SendSegvToSelf() {
    ON_THIS_LINE(kill(getpid(), SIGSEGV));
    intSink = 0;  // not a tail call: this frame stays on the stack
}
NO_SANITIZE int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == recursionStop) return 0;
    const int deeper = Recurse(depth + 1);
    asm volatile("" : : "r"(frame) : "memory");  // keeps every frame alive: no loop
    return deeper + frame[0];
}
void OverflowStack() { intSink = Recurse(0); }
void Breakpoint() {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#else
    __builtin_trap();
#endif
}
void FaultOnWorkerThread() {
    std::thread worker(WriteThroughNull);
    worker.join();
}
// Threads get a stack far smaller than the user-interface thread's 8 MiB.
void OverflowWorkerStack() {
    std::thread worker(OverflowStack);
    worker.join();
}
void Abort() { ON_THIS_LINE(std::abort()); }
void AbortOnWorkerThread() {
    std::thread worker(Abort);
    worker.join();
}
// std::terminate through an exception nobody catches.
void UncaughtOnWorkerThread() {
    std::thread worker([] { ON_THIS_LINE(throw std::bad_alloc()); });
    worker.join();
}
// A signal sent to the process while the user-interface thread blocks it lands on another
// thread, which must pass it back.
void SendSegvWhileUiBlocksIt() {
    sigset_t segv;
    sigemptyset(&segv);
    sigaddset(&segv, SIGSEGV);
    pthread_sigmask(SIG_BLOCK, &segv, nullptr);
    std::thread worker([&] {
        pthread_sigmask(SIG_UNBLOCK, &segv, nullptr);
        sleep(5);
    });
    kill(getpid(), SIGSEGV);
    usleep(100 * 1000);
    ON_THIS_LINE(pthread_sigmask(SIG_UNBLOCK, &segv, nullptr));
    worker.join();
}

struct LiveFault {
    const char* name;
    void (*provoke)();
    const char* expected;  // regular expression over the handler's line
};

class LiveFaultTest : public testing::TestWithParam<LiveFault> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(LiveFaultTest, HandlerGetsCodeAndSourceLine) {
    const LiveFault& c = GetParam();
    EXPECT_EXIT(
        {
            Trap(PrintingHandler);
            c.provoke();
            std::fputs("no fault\n", stderr);
            _exit(2);
        },
        testing::ExitedWithCode(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LiveFaultTest,
    testing::Values(
        LiveFault{"IntegerDivision", DivideByZero,
                  "code=C0000094 line=ok.* thread=ui context=signal"},
        LiveFault{"NullWrite", WriteThroughNull, "code=C0000005 line=ok.* thread=ui"},
        LiveFault{"InvalidInstruction", InvalidInstruction, "code=C000001D line=ok.* thread=ui"},
        LiveFault{"FloatDivision", FloatDivision, "code=C000008E line=ok"},
        LiveFault{"InsideLibraryReportsCaller", FaultInsideLibrary, "code=C0000005 line=ok"},
        LiveFault{"SentSegvReportsInterruptedCaller", SendSegvToSelf,
                  "code=C0000005 line=ok.* thread=ui"},
        LiveFault{"StackOverflow", OverflowStack, "code=C00000FD .* thread=ui"},
        LiveFault{"WorkerStackOverflow", OverflowWorkerStack, "code=C00000FD .* thread=ui"},
        LiveFault{"Abort", Abort, "code=40000015 line=ok.* thread=ui context=signal"},
        LiveFault{"WorkerAbort", AbortOnWorkerThread, "code=40000015 line=ok.* thread=ui"},
        LiveFault{"WorkerUncaughtException", UncaughtOnWorkerThread, "code=40000015 .*thread=ui"},
        LiveFault{"Breakpoint", Breakpoint, "code=80000003 "},
        LiveFault{"WorkerFaultHandledOnUiThread", FaultOnWorkerThread,
                  "code=C0000005 line=ok.* thread=ui"},
        LiveFault{"SentSegvTakenByWorkerComesBack", SendSegvWhileUiBlocksIt,
                  "code=C0000005 line=ok.* thread=ui"}),
    [](const testing::TestParamInfo<LiveFault>& info) { return std::string(info.param.name); });

// --- with a toolkit: the safe point -----------------------------------------------------------

// Signals sent to the process and faults of other threads wait for the toolkit's event loop;
// a loop that does not come round in time is interrupted after all.
struct SafePointCase {
    const char* name;
    void (*provoke)();
    bool loopRuns;
    const char* expected;
};

class SafePointTest : public testing::TestWithParam<SafePointCase> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void StartWorkerFault() { std::thread(WriteThroughNull).detach(); }

// Faults with a toolkit application that runs its event loop, or stands still, afterwards.
void FaultWithToolkit(const SafePointCase& c) {
    int argc = 1;
    char name[] = "fault_trap_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Trap(PrintingHandler);
    c.provoke();
    for (int i = 0; i < 300; ++i) {
        if (c.loopRuns) QCoreApplication::processEvents();
        usleep(10 * 1000);
    }
    std::fputs("never handled\n", stderr);
    _exit(2);
}

TEST_P(SafePointTest, DeferredFaultIsHandledWhereExpected) {
    EXPECT_EXIT(FaultWithToolkit(GetParam()), testing::ExitedWithCode(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Deferred, SafePointTest,
    testing::Values(SafePointCase{"SentSegv", SendSegvToSelf, true,
                                  "code=C0000005 line=ok.* thread=ui context=safe-point"},
                    SafePointCase{"WorkerFault", StartWorkerFault, true,
                                  "code=C0000005 line=ok.* thread=ui context=safe-point"},
                    SafePointCase{"SentSegvWithoutLoop", SendSegvToSelf, false,
                                  "code=C0000005 line=ok.* thread=ui context=signal"},
                    SafePointCase{"WorkerFaultWithoutLoop", StartWorkerFault, false,
                                  "code=C0000005 line=ok.* thread=ui context=signal"}),
    [](const testing::TestParamInfo<SafePointCase>& info) { return std::string(info.param.name); });

// --- requests to quit -------------------------------------------------------------------------

// Prints where it runs; a quit is no fault.
void PrintingQuitHandler() {
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    char text[128];
    std::snprintf(text, sizeof text, "quit thread=%s context=%s\n",
                  gettid() == getpid() ? "ui" : "other",
                  (stack.ss_flags & SS_ONSTACK) ? "signal" : "safe-point");
    platform::WriteToStandardError(text);
    _exit(0);
}

struct QuitCase {
    const char* name;
    int signal;
    bool loopRuns;
    const char* expected;
};

class QuitRequestTest : public testing::TestWithParam<QuitCase> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Sends the signal to itself, then runs the toolkit's event loop or stands still.
void QuitWithToolkit(const QuitCase& c) {
    int argc = 1;
    char name[] = "fault_trap_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Trap(PrintingHandler);
    platform::SetQuitHandler(PrintingQuitHandler);
    kill(getpid(), c.signal);
    for (int i = 0; i < 300; ++i) {
        if (c.loopRuns) QCoreApplication::processEvents();
        usleep(10 * 1000);
    }
    std::fputs("still running\n", stderr);
    _exit(2);
}

TEST_P(QuitRequestTest, EndsWithZeroWithoutTheFaultHandler) {
    EXPECT_EXIT(QuitWithToolkit(GetParam()), testing::ExitedWithCode(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitRequestTest,
    testing::Values(QuitCase{"Term", SIGTERM, true, "quit thread=ui context=safe-point"},
                    QuitCase{"Interrupt", SIGINT, true, "quit thread=ui context=safe-point"},
                    QuitCase{"HangUp", SIGHUP, true, "quit thread=ui context=safe-point"},
                    // No safe point in time: the end all the same, without the handler.
                    QuitCase{"TermWithoutLoop", SIGTERM, false, "^$"}),
    [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST(QuitRequestDefaultTest, WithoutQuitHandlerTheSystemDefaultApplies) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Trap(PrintingHandler);
            platform::SetQuitHandler(nullptr);
            kill(getpid(), SIGTERM);
            sleep(5);
            _exit(2);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// --- what ends the process while a fault is handled -----------------------------------------

class FaultWhileHandlingTest : public testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void FaultingHandler(const platform::FaultRecord&) {
    platform::WriteToStandardError("handler runs\n");
    WriteThroughNull();
    _exit(3);
}

TEST_F(FaultWhileHandlingTest, FaultInsideHandlerEndsWithZero) {
    EXPECT_EXIT(
        {
            Trap(FaultingHandler);
            DivideByZero();
            _exit(2);
        },
        testing::ExitedWithCode(0), "handler runs");
}

// Stays alive (feeding the watchdog) while another thread faults.
void HandlerWithSecondFault(const platform::FaultRecord&) {
    platform::WriteToStandardError("handler runs\n");
    std::thread second(WriteThroughNull);
    second.detach();
    for (int i = 0; i < 500; ++i) {
        platform::FaultHandlerAlive();
        usleep(10 * 1000);
    }
    _exit(3);
}

TEST_F(FaultWhileHandlingTest, SecondFaultOnAnotherThreadEndsWithZero) {
    EXPECT_EXIT(
        {
            Trap(HandlerWithSecondFault);
            DivideByZero();
            _exit(2);
        },
        testing::ExitedWithCode(0), "handler runs");
}

// Stuck as if on a lock the faulting code held.
void StuckHandler(const platform::FaultRecord&) {
    platform::WriteToStandardError("handler runs\n");
    sleep(20);
    _exit(3);
}

TEST_F(FaultWhileHandlingTest, StuckHandlerIsEndedWithZero) {
    EXPECT_EXIT(
        {
            Trap(StuckHandler, 300);
            DivideByZero();
            _exit(2);
        },
        testing::ExitedWithCode(0), "handler runs");
}

void ReturningHandler(const platform::FaultRecord&) {
    platform::WriteToStandardError("handler returns\n");
}

TEST_F(FaultWhileHandlingTest, HandlerThatReturnsEndsWithZero) {
    EXPECT_EXIT(
        {
            Trap(ReturningHandler);
            DivideByZero();
            _exit(2);
        },
        testing::ExitedWithCode(0), "handler returns");
}

TEST_F(FaultWhileHandlingTest, WithoutHandlerTheSystemDefaultApplies) {
    EXPECT_EXIT(
        {
            Trap(nullptr);
            WriteThroughNull();
            _exit(2);
        },
        testing::KilledBySignal(SIGSEGV), "");
}

// --- source positions ------------------------------------------------------------------------

[[gnu::noinline]] std::uintptr_t ReturnAddress() {
    return reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

TEST(LookupSourcePositionTest, FindsLineOfOwnCode) {
    int line = 0;
    const std::uintptr_t address = (line = __LINE__, ReturnAddress());
    const platform::SourcePosition position = platform::LookupSourcePosition(address - 1);
    EXPECT_EQ(position.file, "fault_trap_test.cpp");
    EXPECT_EQ(position.line, line);
}

TEST(LookupSourcePositionTest, OutsideOwnExecutableIsEmpty) {
    const auto libraryAddress = reinterpret_cast<std::uintptr_t>(dlsym(RTLD_DEFAULT, "strlen"));
    ASSERT_NE(libraryAddress, 0u);
    for (std::uintptr_t address : {libraryAddress, std::uintptr_t{0}, std::uintptr_t{16}}) {
        const platform::SourcePosition position = platform::LookupSourcePosition(address);
        EXPECT_EQ(position.file, "") << std::hex << address;
        EXPECT_EQ(position.line, 0) << std::hex << address;
    }
}

TEST(LookupSourcePositionTest, RecordWithoutOwnFramesIsEmpty) {
    platform::FaultRecord record;
    record.address = reinterpret_cast<std::uintptr_t>(dlsym(RTLD_DEFAULT, "strlen"));
    record.frames[0] = record.address;
    record.frameCount = 1;
    EXPECT_EQ(platform::LookupSourcePosition(record).line, 0);
}

}  // namespace
