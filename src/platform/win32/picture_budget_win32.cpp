#include "platform/win32/picture_budget_win32.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::win32 {

namespace {

// The largest pictures measured to play, lying and standing.
struct Bounds {
    long width, height;
};
constexpr Bounds Landscape{2880, 1620}, Portrait{1440, 2560};

// A file read by offset; every read past the end or failing gives nothing.
class FileReader {
  public:
    explicit FileReader(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        LARGE_INTEGER size{};
        if (file_ != INVALID_HANDLE_VALUE && GetFileSizeEx(file_, &size)) size_ = size.QuadPart;
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }

    std::uint64_t Size() const { return size_; }
    bool Read(std::uint64_t at, void* into, DWORD count) const {
        if (file_ == INVALID_HANDLE_VALUE || at + count > size_) return false;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD read = 0;
        return ReadFile(file_, into, count, &read, &where) && read == count;
    }
    std::vector<std::uint8_t> ReadUpTo(std::uint64_t at, DWORD count) const {
        if (at >= size_) return {};
        count = static_cast<DWORD>(std::min<std::uint64_t>(count, size_ - at));
        std::vector<std::uint8_t> bytes(count);
        if (!Read(at, bytes.data(), count)) bytes.clear();
        return bytes;
    }

  private:
    HANDLE file_;
    std::uint64_t size_ = 0;
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint64_t BigEndian64(const std::uint8_t* p) {
    return std::uint64_t(BigEndian32(p)) << 32 | BigEndian32(p + 4);
}

struct Size {
    long width = 0, height = 0;
};

std::optional<Size> PngSize(const FileReader& file) {
    std::array<std::uint8_t, 24> head{};
    static constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!file.Read(0, head.data(), head.size()) ||
        std::memcmp(head.data(), Signature, sizeof Signature) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return Size{static_cast<long>(std::min<std::uint32_t>(BigEndian32(&head[16]), LONG_MAX)),
                static_cast<long>(std::min<std::uint32_t>(BigEndian32(&head[20]), LONG_MAX))};
}

// --- AVI: the main header's size (RIFF AVI / LIST hdrl / avih) ----------------------------

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

std::optional<Size> AviSize(const FileReader& file) {
    // RIFF size "AVI ", LIST size "hdrl", "avih" size, then 8 words before the width.
    std::array<std::uint8_t, 72> head{};
    if (!file.Read(0, head.data(), head.size()) || std::memcmp(&head[0], "RIFF", 4) != 0 ||
        std::memcmp(&head[8], "AVI ", 4) != 0 || std::memcmp(&head[12], "LIST", 4) != 0 ||
        std::memcmp(&head[20], "hdrl", 4) != 0 || std::memcmp(&head[24], "avih", 4) != 0 ||
        LittleEndian32(&head[28]) < 40)
        return std::nullopt;
    return Size{static_cast<long>(std::min<std::uint32_t>(LittleEndian32(&head[64]), LONG_MAX)),
                static_cast<long>(std::min<std::uint32_t>(LittleEndian32(&head[68]), LONG_MAX))};
}

// --- MP4 / QuickTime: the largest track header's size (moov/trak/tkhd, 16.16 fixed) -----

// Calls visit(type, body offset, body size) for each box in [begin, end); visit returns
// false to stop.
template <typename Visit>
void ForEachBox(const FileReader& file, std::uint64_t begin, std::uint64_t end, Visit visit) {
    std::uint64_t at = begin;
    while (at + 8 <= end) {
        std::array<std::uint8_t, 16> head{};
        if (!file.Read(at, head.data(), 8)) return;
        std::uint64_t size = BigEndian32(&head[0]);
        std::uint64_t body = at + 8;
        if (size == 1) {
            if (!file.Read(at + 8, &head[8], 8)) return;
            size = BigEndian64(&head[8]);
            body = at + 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < body - at || at + size > end) return;
        char type[5] = {};
        std::memcpy(type, &head[4], 4);
        if (!visit(std::string(type), body, at + size - body)) return;
        at += size;
    }
}

void TrackSize(const FileReader& file, std::uint64_t at, std::uint64_t size, Size& largest) {
    // version 0: 4 + 5 * 4 + 52 before the size; version 1: 4 + 32 + 52.
    std::uint8_t version = 0;
    if (!file.Read(at, &version, 1)) return;
    const std::uint64_t offset = version == 1 ? 88 : 76;
    std::array<std::uint8_t, 8> fixed{};
    if (size < offset + 8 || !file.Read(at + offset, fixed.data(), 8)) return;
    const long width = static_cast<long>(BigEndian32(&fixed[0]) >> 16);
    const long height = static_cast<long>(BigEndian32(&fixed[4]) >> 16);
    if (long(width) * 1.0 * height > largest.width * 1.0 * largest.height)
        largest = {width, height};
}

std::optional<Size> Mp4Size(const FileReader& file) {
    std::array<std::uint8_t, 8> head{};
    if (!file.Read(0, head.data(), 8) || std::memcmp(&head[4], "ftyp", 4) != 0) return std::nullopt;
    Size largest;
    ForEachBox(file, 0, file.Size(), [&](const std::string& type, auto at, auto size) {
        if (type != "moov") return true;
        ForEachBox(file, at, at + size, [&](const std::string& track, auto tat, auto tsize) {
            if (track != "trak") return true;
            ForEachBox(file, tat, tat + tsize, [&](const std::string& box, auto bat, auto bsize) {
                if (box == "tkhd") TrackSize(file, bat, bsize, largest);
                return true;
            });
            return true;
        });
        return false;
    });
    if (largest.width <= 0) return std::nullopt;
    return largest;
}

// --- Matroska / WebM: the largest video track's PixelWidth and PixelHeight ---------------

class Ebml {
  public:
    explicit Ebml(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool AtEnd(std::size_t end) const { return at_ >= std::min(end, bytes_.size()); }
    std::size_t At() const { return at_; }
    void Skip(std::size_t to) { at_ = std::max(at_, to); }
    // Where a body of that size that starts here ends, within the bytes read.
    std::size_t EndOf(std::uint64_t size) const {
        const std::uint64_t left = bytes_.size() - at_;
        return size == Unknown || size > left ? bytes_.size()
                                              : at_ + static_cast<std::size_t>(size);
    }
    // An element's id (with its marker bits) and body size; size is Unknown when not given.
    bool Next(std::uint32_t& id, std::uint64_t& size) {
        int idLength = 0;
        if (!Vint(id, idLength, true)) return false;
        std::uint64_t value = 0;
        if (!Number(value)) return false;
        size = value;
        return true;
    }
    std::uint64_t Unsigned(std::uint64_t size) {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < size && i < 8 && at_ < bytes_.size(); ++i)
            value = value << 8 | bytes_[at_++];
        return value;
    }
    static constexpr std::uint64_t Unknown = ~std::uint64_t(0);

  private:
    bool Vint(std::uint32_t& id, int& length, bool keepMarker) {
        if (at_ >= bytes_.size()) return false;
        const std::uint8_t first = bytes_[at_];
        length = 1;
        while (length <= 4 && !(first & (0x80 >> (length - 1)))) ++length;
        if (length > 4 || at_ + length > bytes_.size()) return false;
        std::uint32_t value = keepMarker ? first : first & (0xff >> length);
        for (int i = 1; i < length; ++i) value = value << 8 | bytes_[at_ + i];
        at_ += length;
        id = value;
        return true;
    }
    bool Number(std::uint64_t& value) {
        if (at_ >= bytes_.size()) return false;
        const std::uint8_t first = bytes_[at_];
        int length = 1;
        while (length <= 8 && !(first & (0x80 >> (length - 1)))) ++length;
        if (length > 8 || at_ + length > bytes_.size()) return false;
        value = first & (0xff >> length);
        bool allOnes = value == (0xffu >> length);
        for (int i = 1; i < length; ++i) {
            value = value << 8 | bytes_[at_ + i];
            allOnes = allOnes && bytes_[at_ + i] == 0xff;
        }
        at_ += length;
        if (allOnes) value = Unknown;
        return true;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Elements the walk enters: Segment, Tracks, TrackEntry, Video.
constexpr std::uint32_t EbmlHead = 0x1A45DFA3, Segment = 0x18538067, Tracks = 0x1654AE6B,
                        TrackEntry = 0xAE, Video = 0xE0, PixelWidth = 0xB0, PixelHeight = 0xBA,
                        Cluster = 0x1F43B675;
// The tracks come before the first cluster, within the first megabyte in practice.
constexpr DWORD MatroskaHead = 1 << 20;

std::optional<Size> MatroskaSize(const FileReader& file) {
    Ebml ebml(file.ReadUpTo(0, MatroskaHead));
    std::uint32_t id = 0;
    std::uint64_t size = 0;
    if (!ebml.Next(id, size) || id != EbmlHead || size == Ebml::Unknown) return std::nullopt;
    ebml.Skip(ebml.EndOf(size));
    Size largest;
    std::size_t end = MatroskaHead;
    while (!ebml.AtEnd(end) && ebml.Next(id, size)) {
        const std::size_t bodyEnd = ebml.EndOf(size);
        if (id == Segment || id == Tracks || id == TrackEntry) {
            if (id == Segment) end = bodyEnd;
            continue;  // enter
        }
        if (id == Cluster) break;
        if (id == Video) {
            Size track;
            while (!ebml.AtEnd(bodyEnd) && ebml.Next(id, size) && size != Ebml::Unknown) {
                const std::size_t next = ebml.EndOf(size);
                const auto pixels = [&] {
                    return static_cast<long>(
                        std::min<std::uint64_t>(ebml.Unsigned(size), LONG_MAX));
                };
                if (id == PixelWidth) track.width = pixels();
                if (id == PixelHeight) track.height = pixels();
                ebml.Skip(next);
            }
            if (track.width * 1.0 * track.height > largest.width * 1.0 * largest.height)
                largest = track;
        }
        ebml.Skip(bodyEnd);
    }
    if (largest.width <= 0) return std::nullopt;
    return largest;
}

}  // namespace

bool PictureFitsProcess(long width, long height) {
    auto within = [&](Bounds b) { return width <= b.width && height <= b.height; };
    return within(Landscape) || within(Portrait);
}

std::optional<DeclaredPicture> ReadDeclaredPicture(const std::wstring& path) {
    const FileReader file(path);
    if (const auto size = PngSize(file)) return DeclaredPicture{size->width, size->height, true};
    for (auto read : {&AviSize, &Mp4Size, &MatroskaSize}) {
        if (const auto size = read(file)) return DeclaredPicture{size->width, size->height, false};
    }
    return std::nullopt;
}

}  // namespace platform::win32
