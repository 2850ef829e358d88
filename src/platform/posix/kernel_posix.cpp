// Kernel services on Linux.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/fault_trap.h"
#include "platform/kernel_factory.h"

namespace platform {

namespace {

std::string ReadExeLink() {
    std::vector<char> buffer(256);
    while (buffer.size() <= 65536) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
    return "";
}

// A lock's name: prefix and name, at most max bytes. A longer one keeps its start and gets a
// digest of the whole, so distinct names stay distinct.
std::string LockName(const std::string& prefix, const std::string& name, std::size_t max) {
    std::string whole = prefix + name;
    std::replace(whole.begin(), whole.end(), '/', '_');
    if (whole.size() <= max) return whole;
    std::uint64_t digest = 0xCBF29CE484222325u;  // FNV-1a
    for (unsigned char c : prefix + name) digest = (digest ^ c) * 0x100000001B3u;
    char tail[18];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(digest));
    whole.resize(max - (sizeof tail - 1));
    return whole + tail;
}

// The user's own runtime folder ($XDG_RUNTIME_DIR when it is ours and closed to everyone
// else), ending in '/'; "" when there is none.
std::string PrivateRuntimeFolder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || *value != '/') return "";
    struct stat st {};
    if (::stat(value, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return "";
    std::string folder = value;
    if (folder.back() != '/') folder += '/';
    return folder;
}

enum class LockResult { Held, Taken, Unavailable };

// An exclusive lock on a file in the private runtime folder. No other user can create or
// hold that file, so no one else can keep the program from starting.
LockResult LockFileIn(const std::string& folder, const std::string& name, std::vector<int>& held) {
    const std::string path = folder + LockName("minnow-instance-", name, NAME_MAX - 5) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return LockResult::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held.push_back(fd);
        return LockResult::Held;
    }
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? LockResult::Taken : LockResult::Unavailable;
}

// An abstract socket name, gone with the last descriptor. Any local user can bind any such
// name, so this lock serves only where there is no private runtime folder.
LockResult BindAbstractName(const std::string& name, std::vector<int>& held) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return LockResult::Unavailable;
    const std::string address = LockName("minnow-instance-" + std::to_string(::getuid()) + "-",
                                         name, sizeof(sockaddr_un::sun_path) - 1);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    sa.sun_path[0] = '\0';
    address.copy(sa.sun_path + 1, address.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), length) == 0) {
        held.push_back(fd);
        return LockResult::Held;
    }
    const bool taken = errno == EADDRINUSE;
    ::close(fd);
    return taken ? LockResult::Taken : LockResult::Unavailable;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file of our own beside path, created exclusively (never an existing file or link).
// Returns the descriptor and fills in its name; -1 when the folder does not let us create.
int CreateSibling(const std::string& path, unsigned& counter, std::string& name) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base =
        (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 160);
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        char unique[64];
        std::snprintf(unique, sizeof unique, ".%ld.%u.%lx.tmp", static_cast<long>(::getpid()),
                      ++counter, static_cast<unsigned long>(now.tv_nsec));
        name = folder + "." + base + unique;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

class PosixKernel final : public Kernel {
  public:
    // The lock sockets stay open on purpose: the kernel closes them when the process ends.
    ~PosixKernel() override = default;

    std::string ProgramPath() override {
        std::string path = ReadExeLink();
        // An executable replaced on disk while running reads as "<path> (deleted)".
        constexpr std::string_view Deleted = " (deleted)";
        struct stat st {};
        if (path.ends_with(Deleted) && ::lstat(path.c_str(), &st) != 0)
            path.resize(path.size() - Deleted.size());
        return path;
    }

    void Sleep(int ms) override {
        if (ms <= 0) return;
        timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }

    void SleepPeriod(int ms) override {
        constexpr long Second = 1000000000L;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        periodEnd_.tv_nsec += static_cast<long>(std::max(ms, 0)) * 1000000L;
        periodEnd_.tv_sec += periodEnd_.tv_nsec / Second;
        periodEnd_.tv_nsec %= Second;
        if (periodEnd_.tv_sec < now.tv_sec ||
            (periodEnd_.tv_sec == now.tv_sec && periodEnd_.tv_nsec <= now.tv_nsec)) {
            periodEnd_ = now;
            return;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &periodEnd_, nullptr) == EINTR) {
        }
    }

    // Both locks are close-on-exec: a child such as the URL opener must not keep them after
    // we end. With a private runtime folder its file lock decides; the socket is still bound
    // where it can be, so that a copy started without that folder sees this one.
    bool AcquireInstanceLock(const std::string& name) override {
        const std::string folder = PrivateRuntimeFolder();
        const LockResult file =
            folder.empty() ? LockResult::Unavailable : LockFileIn(folder, name, held_);
        if (file == LockResult::Taken) return false;
        const LockResult socket = BindAbstractName(name, held_);
        return file == LockResult::Held || socket != LockResult::Taken;
    }

    std::string TemporaryFolder() override {
        std::string folder = "/tmp";
        for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                folder = value;
                break;
            }
        }
        if (folder.back() != '/') folder += '/';
        return folder;
    }

    bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        if (path.empty() || path.back() == '/') return false;
        std::string temporary;
        const int fd = CreateSibling(path, siblingCounter_, temporary);
        if (fd < 0) return false;
        // No fsync: the file is rewritten at every start, and rename alone already
        // guarantees a reader sees the old file or the new one, never a mix.
        const bool written = WriteAll(fd, bytes);
        const bool closed = ::close(fd) == 0;
        // rename replaces whatever name is at path, a planted link included; it never
        // writes through it.
        if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }

    bool OwnsFile(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    }

    [[noreturn]] void EndProcess() override {
        // The system releases memory, descriptors, windows and the lock. Exit handlers are
        // skipped on purpose: toolkit and media-framework teardown there can hang or crash.
        // After a fault a parked thread may hold a stream's lock: nothing is flushed then.
        if (!FaultTrapped()) std::fflush(nullptr);
        ::_exit(0);
    }

  private:
    std::vector<int> held_;
    unsigned siblingCounter_ = 0;
    timespec periodEnd_{};  // CLOCK_MONOTONIC: where the last SleepPeriod ended
};

}  // namespace

std::unique_ptr<Kernel> MakeKernel() { return std::make_unique<PosixKernel>(); }

}  // namespace platform
