// Reading the version block out of an ELF executable: the section ".minnow_version".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/version_block.h"

namespace platform {

namespace {

class File {
  public:
    explicit File(const std::string& path) {
        // Non-blocking so that a FIFO at the path cannot stall the open; only regular
        // files are read.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) Close();
        if (fd_ >= 0) size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Ok() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }
    bool Read(std::uint64_t offset, void* into, std::size_t count) const {
        if (offset > size_ || count > size_ - offset) return false;
        auto* p = static_cast<std::uint8_t*>(into);
        while (count > 0) {
            const ssize_t n = ::pread(fd_, p, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n, offset += static_cast<std::uint64_t>(n), count -= static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

class ElfReader {
  public:
    explicit ElfReader(const File& file) : file_(file) {}

    struct Section {
        std::uint32_t name = 0;
        std::uint32_t type = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint32_t link = 0;
    };

    // The file range of the named section with contents in the file.
    std::optional<Section> FindSection(std::string_view wanted) {
        std::uint8_t ident[16];
        if (!file_.Read(0, ident, sizeof ident)) return std::nullopt;
        if (std::memcmp(ident,
                        "\x7F"
                        "ELF",
                        4) != 0)
            return std::nullopt;
        if (ident[4] != 1 && ident[4] != 2) return std::nullopt;
        if (ident[5] != 1 && ident[5] != 2) return std::nullopt;
        wide_ = ident[4] == 2;
        big_ = ident[5] == 2;

        std::uint8_t header[64];
        const std::size_t headerSize = wide_ ? 64 : 52;
        if (!file_.Read(0, header, headerSize)) return std::nullopt;
        shoff_ = wide_ ? Word(header + 0x28, 8) : Word(header + 0x20, 4);
        shentsize_ = Word(header + (wide_ ? 0x3A : 0x2E), 2);
        std::uint64_t count = Word(header + (wide_ ? 0x3C : 0x30), 2);
        std::uint64_t names = Word(header + (wide_ ? 0x3E : 0x32), 2);
        if (shoff_ == 0 || shentsize_ < (wide_ ? 64u : 40u)) return std::nullopt;

        // Large section counts live in section 0.
        auto first = ReadSection(0);
        if (!first) return std::nullopt;
        if (count == 0) count = first->size;
        if (names == 0xFFFF) names = first->link;
        if (count == 0 || count > MaxSections || names >= count) return std::nullopt;

        auto strings = ReadSection(names);
        if (!strings || !InFile(*strings)) return std::nullopt;
        for (std::uint64_t i = 1; i < count; ++i) {
            auto section = ReadSection(i);
            if (!section) return std::nullopt;
            if (!NameIs(*strings, section->name, wanted)) continue;
            constexpr std::uint32_t NoBits = 8;
            if (section->type == NoBits || !InFile(*section)) return std::nullopt;
            return section;
        }
        return std::nullopt;
    }

  private:
    static constexpr std::uint64_t MaxSections = 1u << 20;

    std::uint64_t Word(const std::uint8_t* p, int bytes) const {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint64_t byte = p[big_ ? i : bytes - 1 - i];
            v = (v << 8) | byte;
        }
        return v;
    }

    std::optional<Section> ReadSection(std::uint64_t index) const {
        std::uint8_t raw[64];
        const std::size_t size = wide_ ? 64 : 40;
        if (index > (std::numeric_limits<std::uint64_t>::max() - shoff_) / shentsize_)
            return std::nullopt;
        if (!file_.Read(shoff_ + index * shentsize_, raw, size)) return std::nullopt;
        Section s;
        s.name = static_cast<std::uint32_t>(Word(raw, 4));
        s.type = static_cast<std::uint32_t>(Word(raw + 4, 4));
        s.offset = wide_ ? Word(raw + 24, 8) : Word(raw + 16, 4);
        s.size = wide_ ? Word(raw + 32, 8) : Word(raw + 20, 4);
        s.link = static_cast<std::uint32_t>(wide_ ? Word(raw + 40, 4) : Word(raw + 24, 4));
        return s;
    }

    bool InFile(const Section& s) const {
        return s.offset <= file_.Size() && s.size <= file_.Size() - s.offset;
    }

    bool NameIs(const Section& strings, std::uint32_t at, std::string_view wanted) const {
        if (at >= strings.size || wanted.size() + 1 > strings.size - at) return false;
        std::array<char, 64> name{};
        if (wanted.size() + 1 > name.size()) return false;
        if (!file_.Read(strings.offset + at, name.data(), wanted.size() + 1)) return false;
        return std::string_view(name.data(), wanted.size()) == wanted &&
               name[wanted.size()] == '\0';
    }

    const File& file_;
    bool wide_ = false;
    bool big_ = false;
    std::uint64_t shoff_ = 0;
    std::uint64_t shentsize_ = 0;
};

std::optional<ElfReader::Section> FindVersionSection(const File& file) {
    if (!file.Ok()) return std::nullopt;
    return ElfReader(file).FindSection(VersionSectionName);
}

}  // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
    File file(path);
    auto section = FindVersionSection(file);
    if (!section || section->size > std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(section->size);
}

bool GetFileVersionInfo(const std::string& path, std::span<std::uint8_t> buffer) {
    File file(path);
    auto section = FindVersionSection(file);
    if (!section || section->size == 0) return false;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(section->size, buffer.size()));
    if (!file.Read(section->offset, buffer.data(), count)) return false;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.end(), 0);
    return true;
}

}  // namespace platform
