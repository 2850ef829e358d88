// Process-level services: the program's own path, sleeping, the single-instance lock,
// the per-user temporary folder, files, and the end of the process.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

class Kernel {
  public:
    virtual ~Kernel() = default;
    // The executable's full path as the system knows it; "" when it cannot be read.
    virtual std::string ProgramPath() = 0;
    virtual void Sleep(int ms) = 0;
    // Sleeps until ms after the end of the previous such sleep, so that what the caller does
    // between two of them does not lengthen the period; returns at once, and starts the
    // period afresh, when that moment has passed.
    virtual void SleepPeriod(int ms) = 0;
    // Takes the lock named after the program file name. True when this process holds it
    // (also when no lock can be made at all); false when another live process holds it.
    // The kernel drops the lock when the process ends in any way. It lives in the user's
    // private runtime folder ($XDG_RUNTIME_DIR, when ours and closed to others), where no
    // other user can take it; without that folder, in the abstract socket space.
    virtual bool AcquireInstanceLock(const std::string& name) = 0;
    // $XDG_RUNTIME_DIR when set, else the temporary folder; ends in '/'.
    virtual std::string TemporaryFolder() = 0;
    // Writes the bytes to a new file beside path and renames it over path, never following
    // a link at path. False when the folder is not writable; path is then untouched.
    virtual bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    // True when path names a regular file of this user, not a link: one this program may
    // have written at an earlier start, never one another user planted there.
    virtual bool OwnsFile(const std::string& path) = 0;
    // Releases what the process holds and ends it with exit code 0. After a fault
    // (FaultTrapped) it flushes no stream: the faulted thread may hold a stream's lock.
    [[noreturn]] virtual void EndProcess() = 0;
};

}  // namespace platform
