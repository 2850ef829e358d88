// Build-time tool: writes the program's version block, which the build stores in the
// section ".minnow_version" of the executable.
//
//   minnow_mkversion OUT product version company
#include <cstdio>
#include <string>

#include "platform/version_block.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUT product version company\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const auto block =
        platform::BuildVersionBlock(platform::StandardVersionContents(argv[2], argv[3], argv[4]));
    if (block.empty()) {
        std::fprintf(stderr, "%s: the version texts are too long for a version block\n", argv[0]);
        return 1;
    }
    // Written beside OUT and renamed, so an interrupted build never leaves half a block.
    const std::string temporary = out + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::perror(temporary.c_str());
        return 1;
    }
    const bool written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::perror(out.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
