#include "platform/gst/generated_code_gst.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr off_t RegionSize = 64 * 1024;  // what ORC maps at a time
constexpr off_t Room = 4 * RegionSize;   // a few regions, as a long run may need more than one

enum class Folder { Unusable, HasRoom, Full };

// Makes what ORC makes there, an unlinked file mapped for execution, and asks for storage
// behind a few of its regions.
Folder TryFolder(const std::string& folder) {
    std::string name = folder + "/minnow-code-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return Folder::Unusable;
    unlink(name.c_str());
    Folder result = Folder::Unusable;
    if (ftruncate(fd, RegionSize) == 0) {
        void* code = mmap(nullptr, RegionSize, PROT_READ | PROT_EXEC, MAP_SHARED, fd, 0);
        if (code != MAP_FAILED) {
            munmap(code, RegionSize);
            result = posix_fallocate(fd, 0, Room) == 0 ? Folder::HasRoom : Folder::Full;
        }
    }
    close(fd);
    return result;
}

}  // namespace

bool GeneratedCodeHasRoom() {
    std::vector<std::string> folders;
    for (const char* variable : {"XDG_RUNTIME_DIR", "HOME", "TMPDIR"})
        if (const char* folder = std::getenv(variable)) folders.emplace_back(folder);
    folders.emplace_back("/tmp");
    for (const std::string& folder : folders) {
        const Folder tried = TryFolder(folder);
        if (tried != Folder::Unusable) return tried == Folder::HasRoom;
    }
    return true;  // ORC maps memory of its own then
}

void AvoidGeneratedCodeWithoutRoom() {
    if (!GeneratedCodeHasRoom()) setenv("ORC_CODE", "backup", 1);
}

}  // namespace platform
