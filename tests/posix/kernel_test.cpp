// The real kernel services: the instance lock across processes, the temporary folder, the
// atomic file replacement and the end of the process.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include "temp_folder.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel_factory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testing_support::TempFolder;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Lock names of their own, so that neither a running player nor a parallel test run meets them.
std::string UniqueName(const std::string& what) {
    return "test-" + std::to_string(::getpid()) + "-" + what;
}

// A child process that takes the lock and then waits to be killed.
struct LockHolder {
    pid_t pid = -1;
    bool acquired = false;

    LockHolder(platform::Kernel& kernel, const std::string& name) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            const char answer = kernel.AcquireInstanceLock(name) ? '1' : '0';
            (void)!::write(ready[1], &answer, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        acquired = ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~LockHolder() { Kill(); }
};

class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    ~ScopedEnv() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void Set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// --- the instance lock ---------------------------------------------------------------------

// Where the user has a private runtime folder the lock lives there; without one (a bare
// session) it falls back to a name in the abstract socket space. Both must behave the same.
enum class Runtime { PrivateFolder, None };

class InstanceLock : public ::testing::TestWithParam<Runtime> {
  protected:
    void SetUp() override {
        runtime_.Set(GetParam() == Runtime::PrivateFolder ? folder_.path().c_str() : nullptr);
    }
    // Sockets bound by earlier runs stay bound until the process ends: names per runtime.
    std::string Name(const std::string& what) const {
        return UniqueName((GetParam() == Runtime::PrivateFolder ? "private-" : "none-") + what);
    }
    TempFolder folder_;  // mkdtemp makes it 0700
    ScopedEnv runtime_{"XDG_RUNTIME_DIR"};
};

INSTANTIATE_TEST_SUITE_P(Runtimes, InstanceLock,
                         ::testing::Values(Runtime::PrivateFolder, Runtime::None),
                         [](const ::testing::TestParamInfo<Runtime>& info) {
                             return info.param == Runtime::PrivateFolder ? "PrivateFolder" : "None";
                         });

TEST_P(InstanceLock, OneHolderPerNameWithinAProcess) {
    auto kernel = platform::MakeKernel();
    const std::string name = Name("minnow");
    EXPECT_TRUE(kernel->AcquireInstanceLock(name));
    EXPECT_FALSE(kernel->AcquireInstanceLock(name));
    EXPECT_FALSE(platform::MakeKernel()->AcquireInstanceLock(name));
    // Another program file name is another instance.
    EXPECT_TRUE(kernel->AcquireInstanceLock(name + ".copy"));
    EXPECT_TRUE(kernel->AcquireInstanceLock(Name("MINNOW")));
}

TEST_P(InstanceLock, HeldByAnotherProcessUntilItIsKilled) {
    auto kernel = platform::MakeKernel();
    const std::string name = Name("held");
    LockHolder holder(*kernel, name);
    ASSERT_TRUE(holder.acquired);
    EXPECT_FALSE(kernel->AcquireInstanceLock(name));
    EXPECT_TRUE(kernel->AcquireInstanceLock(name + "-other"));
    // kill -9 runs no code of ours: the kernel itself must drop the lock.
    holder.Kill();
    EXPECT_TRUE(kernel->AcquireInstanceLock(name));
}

TEST_P(InstanceLock, AChildProgramDoesNotInheritIt) {
    auto kernel = platform::MakeKernel();
    const std::string name = Name("inherit");
    int channel[2];
    ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
    // The orphaned opener comes back to us, so that we can reap it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::fflush(nullptr);
    const pid_t first = ::fork();
    if (first == 0) {
        // The first copy takes the lock, starts a long-running program (as the URL opener
        // does) and ends.
        pid_t opener = -1;
        if (kernel->AcquireInstanceLock(name)) {
            char arg0[] = "sleep", arg1[] = "30";
            char* args[] = {arg0, arg1, nullptr};
            ::posix_spawn(&opener, "/bin/sleep", nullptr, nullptr, args, environ);
        }
        (void)!::write(channel[1], &opener, sizeof opener);
        ::_exit(0);
    }
    ::close(channel[1]);
    pid_t opener = -1;
    ASSERT_EQ(::read(channel[0], &opener, sizeof opener), static_cast<ssize_t>(sizeof opener));
    ::close(channel[0]);
    ::waitpid(first, nullptr, 0);
    ASSERT_GT(opener, 0);
    // A spawned program holds a copy of the descriptor until its exec has closed it, which
    // can finish a moment after the spawning process goes on: allow it that moment.
    bool acquired = false;
    for (int i = 0; i < 100 && !acquired; ++i) {
        acquired = kernel->AcquireInstanceLock(name);
        if (!acquired) ::usleep(10000);
    }
    EXPECT_TRUE(acquired);
    ::kill(opener, SIGKILL);
    ::waitpid(opener, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_P(InstanceLock, LongNamesStayDistinct) {
    auto kernel = platform::MakeKernel();
    const std::string stem = Name(std::string(300, 'n'));
    EXPECT_TRUE(kernel->AcquireInstanceLock(stem + "-a"));
    EXPECT_FALSE(kernel->AcquireInstanceLock(stem + "-a"));
    EXPECT_TRUE(kernel->AcquireInstanceLock(stem + "-b"));
}

// Another local user can take any abstract socket name, ours included. Where there is a
// private runtime folder, that must not keep the player from starting.
TEST(InstanceLockSquatted, AnotherUserCannotKeepThePlayerFromStarting) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempFolder folder;
    ScopedEnv runtime("XDG_RUNTIME_DIR");
    runtime.Set(folder.path().c_str());
    const std::string name = UniqueName("squatted");
    const std::string address = "minnow-instance-0-" + name;
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        char bound = '0';
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un sa{};
            sa.sun_family = AF_UNIX;
            address.copy(sa.sun_path + 1, address.size());
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), length) == 0) bound = '1';
        }
        (void)!::write(ready[1], &bound, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char bound = 0;
    ASSERT_EQ(::read(ready[0], &bound, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(bound, '1');
    auto kernel = platform::MakeKernel();
    EXPECT_TRUE(kernel->AcquireInstanceLock(name));
    EXPECT_FALSE(platform::MakeKernel()->AcquireInstanceLock(name));  // still one instance
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
}

// A runtime folder that others may write to is no place for the lock.
TEST(InstanceLockSquatted, ARuntimeFolderOpenToOthersIsNotUsed) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    ScopedEnv runtime("XDG_RUNTIME_DIR");
    runtime.Set(folder.path().c_str());
    auto kernel = platform::MakeKernel();
    const std::string name = UniqueName("open-folder");
    EXPECT_TRUE(kernel->AcquireInstanceLock(name));
    EXPECT_FALSE(kernel->AcquireInstanceLock(name));
    EXPECT_TRUE(folder.Entries().empty());
}

// --- files of this user ----------------------------------------------------------------------

TEST(OwnsFile, OnlyARegularFileOfThisUser) {
    TempFolder folder;
    WriteText(folder / "ours", "x");
    ASSERT_EQ(::symlink((folder / "ours").c_str(), (folder / "link").c_str()), 0);
    ::mkdir((folder / "folder").c_str(), 0700);
    WriteText(folder / "theirs", "x");
    const bool canGiveAway = ::chown((folder / "theirs").c_str(), 65534, 65534) == 0;
    auto kernel = platform::MakeKernel();
    EXPECT_TRUE(kernel->OwnsFile(folder / "ours"));
    EXPECT_FALSE(kernel->OwnsFile(folder / "link"));
    EXPECT_FALSE(kernel->OwnsFile(folder / "folder"));
    EXPECT_FALSE(kernel->OwnsFile(folder / "missing"));
    if (canGiveAway) {
        EXPECT_FALSE(kernel->OwnsFile(folder / "theirs"));
    }
}

// --- the temporary folder -------------------------------------------------------------------

TEST(TemporaryFolder, RuntimeFolderFirstThenTmpdirThenTmp) {
    struct Case {
        const char* runtime;
        const char* tmpdir;
        const char* expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/var/tmp", "/run/user/1000/"},
        {"/run/user/1000/", nullptr, "/run/user/1000/"},
        {"", "/var/tmp", "/var/tmp/"},
        {nullptr, "/var/tmp/", "/var/tmp/"},
        {nullptr, "", "/tmp/"},
        {nullptr, nullptr, "/tmp/"},
    };
    ScopedEnv runtime("XDG_RUNTIME_DIR"), tmpdir("TMPDIR");
    auto kernel = platform::MakeKernel();
    for (const Case& c : cases) {
        runtime.Set(c.runtime);
        tmpdir.Set(c.tmpdir);
        EXPECT_EQ(kernel->TemporaryFolder(), c.expected)
            << (c.runtime ? c.runtime : "(unset)") << " " << (c.tmpdir ? c.tmpdir : "(unset)");
    }
}

// --- replacing a file -----------------------------------------------------------------------

TEST(ReplaceFile, WritesTheBytesAndLeavesNothingElse) {
    TempFolder folder;
    auto kernel = platform::MakeKernel();
    const std::string path = folder / "DIGIFACE.TTF";
    ASSERT_TRUE(kernel->ReplaceFile(path, AsBytes(std::string("\0\1\0\0font", 8))));
    EXPECT_EQ(ReadText(path), std::string("\0\1\0\0font", 8));
    ASSERT_TRUE(kernel->ReplaceFile(path, AsBytes("second")));
    EXPECT_EQ(ReadText(path), "second");
    ASSERT_TRUE(kernel->ReplaceFile(path, {}));
    EXPECT_EQ(ReadText(path), "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"DIGIFACE.TTF"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ReplaceFile, ReplacesAPlantedLinkWithoutWritingThroughIt) {
    TempFolder folder;
    auto kernel = platform::MakeKernel();
    const std::string victim = folder / "victim";
    WriteText(victim, "precious");
    const std::string link = folder / "DIGIFACE.TTF";
    fs::create_symlink(victim, link);
    const std::string dangling = folder / "dangling.TTF";
    fs::create_symlink(folder / "would-be-created", dangling);

    ASSERT_TRUE(kernel->ReplaceFile(link, AsBytes("font")));
    ASSERT_TRUE(kernel->ReplaceFile(dangling, AsBytes("font")));
    EXPECT_EQ(ReadText(victim), "precious");
    EXPECT_FALSE(fs::exists(folder / "would-be-created"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(ReadText(link), "font");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dangling)));
}

// ReplaceFile as a user without privileges: directly, or for root in a child process that
// becomes "nobody". Nothing when the privileges cannot be dropped.
std::optional<bool> ReplaceWithoutPrivileges(platform::Kernel& kernel, const std::string& path,
                                             const Bytes& bytes) {
    if (::geteuid() != 0) return kernel.ReplaceFile(path, bytes);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        ::_exit(kernel.ReplaceFile(path, bytes) ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return std::nullopt;
    return WEXITSTATUS(status) == 1;
}

TEST(ReplaceFile, FailsWithoutTouchingAnythingWhereItCannotWrite) {
    TempFolder folder;
    auto kernel = platform::MakeKernel();
    // A missing folder, and a folder in the way of the file (the rename fails last).
    EXPECT_FALSE(kernel->ReplaceFile(folder / "missing/DIGIFACE.TTF", AsBytes("font")));
    fs::create_directory(folder / "DIGIFACE.TTF");
    EXPECT_FALSE(kernel->ReplaceFile(folder / "DIGIFACE.TTF", AsBytes("font")));
    EXPECT_TRUE(fs::is_directory(folder / "DIGIFACE.TTF"));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"DIGIFACE.TTF"});

    // Root writes anywhere: it tries as an unprivileged user instead.
    const std::string locked = folder / "locked";
    fs::create_directory(locked);
    WriteText(locked + "/DIGIFACE.TTF", "old");
    fs::permissions(folder.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const std::optional<bool> replaced =
        ReplaceWithoutPrivileges(*kernel, locked + "/DIGIFACE.TTF", AsBytes("font"));
    fs::permissions(locked, fs::perms::owner_all);
    if (!replaced) GTEST_SKIP() << "cannot drop root privileges";
    EXPECT_FALSE(*replaced);
    EXPECT_EQ(ReadText(locked + "/DIGIFACE.TTF"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

// --- the program path and the end ------------------------------------------------------------

TEST(ProgramPath, IsTheRunningExecutable) {
    const std::string path = platform::MakeKernel()->ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

int atexitChannel = -1;

TEST(EndProcess, FlushesOutputSkipsExitHandlersAndExitsWithZero) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        atexitChannel = out[1];
        std::atexit([] { (void)!::write(atexitChannel, "atexit", 6); });
        ::dup2(out[1], STDOUT_FILENO);
        std::fputs("buffered", stdout);  // no line end: still in the buffer
        platform::MakeKernel()->EndProcess();
    }
    ::close(out[1]);
    std::string received;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(received, "buffered");
}

}  // namespace
