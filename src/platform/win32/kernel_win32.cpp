// Process-level services on the Windows kernel: the module file name, Sleep, the named
// semaphore of the single-instance guard, the temporary folder and file writing.
#include "platform/win32/windows_api.h"

#include <cstdlib>
#include <vector>

#include "platform/kernel_factory.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

class Win32Kernel final : public Kernel {
  public:
    std::string ProgramPath() override {
        // Long paths are read in full: a path cut short would name another program.
        std::vector<wchar_t> buffer(MAX_PATH);
        for (;;) {
            const DWORD length =
                GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0) return {};
            if (length < buffer.size()) return win32::Narrow({buffer.data(), length});
            if (buffer.size() >= 32768) return {};
            buffer.resize(buffer.size() * 2);
        }
    }

    void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms < 0 ? 0 : ms)); }

    void SleepPeriod(int ms) override {
        const ULONGLONG now = GetTickCount64();
        periodEnd_ += static_cast<ULONGLONG>(ms < 0 ? 0 : ms);
        if (periodEnd_ <= now) {
            periodEnd_ = now;
            return;
        }
        ::Sleep(static_cast<DWORD>(periodEnd_ - now));
    }

    // A named kernel object goes away with its last handle, also when the process is
    // killed, so a crashed copy never blocks the next start.
    bool AcquireInstanceLock(const std::string& name) override {
        HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, win32::Widen(name).c_str());
        if (!semaphore) return true;  // no guard at all: run
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(semaphore);
            return false;
        }
        instanceLock_ = semaphore;  // held until the process ends
        return true;
    }

    // The system's temporary folder, with '/' as its last character as the interface
    // promises (Windows takes either separator).
    std::string TemporaryFolder() override {
        wchar_t buffer[MAX_PATH + 2] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        std::string folder = (length == 0 || length > MAX_PATH + 1)
                                 ? std::string()
                                 : win32::Narrow({buffer, length});
        if (folder.empty()) folder = ".\\";
        if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
        return folder + '/';
    }

    bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        const std::wstring target = win32::Widen(path);
        const std::wstring temporary = target + L".part";
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok =
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        CloseHandle(file);
        // A font file registered by an earlier start is in use: it stays, and serves.
        if (!ok || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            DeleteFileW(temporary.c_str());
            return false;
        }
        return true;
    }

    // The temporary folder Windows gives is the user's own, so a regular file there (not a
    // link or other reparse point) is one of ours.
    bool OwnsFile(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(win32::Widen(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    }

    [[noreturn]] void EndProcess() override {
        // The system releases every window, GDI object, handle and library of the process.
        ExitProcess(0);
    }

  private:
    HANDLE instanceLock_ = nullptr;
    ULONGLONG periodEnd_ = 0;  // GetTickCount64: where the last SleepPeriod ended
};

}  // namespace

std::unique_ptr<Kernel> MakeKernel() { return std::make_unique<Win32Kernel>(); }

}  // namespace platform
