#include "video/convolution.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace minnow {

namespace {

// Turns a channel sum into a byte: truncating division, then clamping to 0..255.
//
// Sums wrap like the 32-bit integers they are (accumulated unsigned, so an extreme kernel is
// well defined); the quotient is taken in 64 bits so that INT_MIN / -1 cannot trap.
inline std::uint32_t QuantiseByDivision(std::uint32_t wrappedSum, int divisor) {
    const auto sum = static_cast<std::int32_t>(wrappedSum);
    const std::int64_t value = static_cast<std::int64_t>(sum) / divisor;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255));
}

// When every possible sum of a kernel lies in a small range, the division and the clamp are
// one table look-up. The range of the frame's kernel is 0 .. 6120.
constexpr std::int64_t MaxTableSize = 1 << 16;

class Quantiser {
  public:
    explicit Quantiser(const ConvolutionKernel& k) : divisor_(k.divisor) {
        std::int64_t lowest = 0, highest = 0;
        for (int w : k.w) (w < 0 ? lowest : highest) += 255 * static_cast<std::int64_t>(w);
        if (highest - lowest + 1 > MaxTableSize) return;
        offset_ = static_cast<std::int32_t>(-lowest);
        table_.resize(static_cast<std::size_t>(highest - lowest + 1));
        for (std::int64_t s = lowest; s <= highest; ++s) {
            table_[static_cast<std::size_t>(s - lowest)] = static_cast<std::uint8_t>(
                QuantiseByDivision(static_cast<std::uint32_t>(s), divisor_));
        }
    }
    bool HasTable() const { return !table_.empty(); }
    // Only with a table: the sum is then known to lie within it.
    const std::uint8_t* Table() const { return table_.data(); }
    std::int32_t Offset() const { return offset_; }

    std::uint32_t operator()(std::uint32_t wrappedSum) const {
        if (HasTable()) {
            return table_[static_cast<std::uint32_t>(static_cast<std::int32_t>(wrappedSum) +
                                                     offset_)];
        }
        return QuantiseByDivision(wrappedSum, divisor_);
    }

  private:
    int divisor_;
    std::int32_t offset_ = 0;
    std::vector<std::uint8_t> table_;
};

inline std::uint32_t Channel(std::uint32_t cell, int shift) { return (cell >> shift) & 0xFF; }

// One cell with every neighbour clamped on its own axis, read from the array as it stands.
// Used along the edges, where clamping is needed, and for pictures too small for an interior.
void FilterEdgeCell(std::uint32_t* cells, int width, int height, int r, int q,
                    const ConvolutionKernel& k, const Quantiser& quantise) {
    const int rd = r - 1 < 0 ? r : r - 1;
    const int ru = r + 1 >= height ? r : r + 1;
    const int ql = q - 1 < 0 ? q : q - 1;
    const int qr = q + 1 >= width ? q : q + 1;
    const std::uint32_t* below = cells + static_cast<std::ptrdiff_t>(rd) * width;
    const std::uint32_t* row = cells + static_cast<std::ptrdiff_t>(r) * width;
    const std::uint32_t* above = cells + static_cast<std::ptrdiff_t>(ru) * width;
    const std::uint32_t taps[9] = {below[qr], below[q],  below[ql], row[qr],  row[q],
                                   row[ql],   above[qr], above[q],  above[ql]};
    std::uint32_t out = row[q] & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t sum = 0;
        for (int i = 0; i < 9; ++i) {
            sum += static_cast<std::uint32_t>(k.w[i]) * Channel(taps[i], shift);
        }
        out |= quantise(sum) << shift;
    }
    cells[static_cast<std::ptrdiff_t>(r) * width + q] = out;
}

// The interior of a row that has a distinct row below and above (1 <= r <= H - 2) and at
// least three cells: columns 1 .. W - 2 without any clamping. When a cell's turn comes, the
// row below and its left neighbour hold results, the rest sources; only the left neighbour
// is carried from cell to cell, in registers.
//
// Any kernel: the three channels one by one.
template <bool UseTable>
void FilterInteriorRow(std::uint32_t* row, int width, const ConvolutionKernel& k,
                       const Quantiser& quantise) {
    const std::uint32_t* below = row - width;
    const std::uint32_t* above = row + width;
    const auto w1 = static_cast<std::uint32_t>(k.w[0]), w2 = static_cast<std::uint32_t>(k.w[1]),
               w3 = static_cast<std::uint32_t>(k.w[2]), w4 = static_cast<std::uint32_t>(k.w[3]),
               w5 = static_cast<std::uint32_t>(k.w[4]), w6 = static_cast<std::uint32_t>(k.w[5]),
               w7 = static_cast<std::uint32_t>(k.w[6]), w8 = static_cast<std::uint32_t>(k.w[7]),
               w9 = static_cast<std::uint32_t>(k.w[8]);
    const std::uint8_t* table = quantise.Table();
    const std::int32_t offset = quantise.Offset();
    auto toByte = [&](std::uint32_t sum) -> std::uint32_t {
        if constexpr (UseTable) {
            return table[static_cast<std::uint32_t>(static_cast<std::int32_t>(sum) + offset)];
        } else {
            return quantise(sum);
        }
    };

    // Left neighbour (a result) per channel: blue, green, red.
    std::uint32_t left0 = Channel(row[0], 0), left1 = Channel(row[0], 8),
                  left2 = Channel(row[0], 16);
    for (int q = 1; q < width - 1; ++q) {
        const std::uint32_t bl = below[q - 1], b = below[q], br = below[q + 1];
        const std::uint32_t c = row[q], cr = row[q + 1];
        const std::uint32_t al = above[q - 1], a = above[q], ar = above[q + 1];
        auto known = [&](int shift) {
            return w1 * Channel(br, shift) + w2 * Channel(b, shift) + w3 * Channel(bl, shift) +
                   w4 * Channel(cr, shift) + w5 * Channel(c, shift) + w7 * Channel(ar, shift) +
                   w8 * Channel(a, shift) + w9 * Channel(al, shift);
        };
        left0 = toByte(known(0) + w6 * left0);
        left1 = toByte(known(8) + w6 * left1);
        left2 = toByte(known(16) + w6 * left2);
        row[q] = (c & 0xFF000000u) | (left2 << 16) | (left1 << 8) | left0;
    }
}

// The softening kernel (1 1 1 / 1 16 1 / 1 1 1, divisor 24), which every frame pays for. Its
// sums stay below 24 * 256, so the three channels travel together in 16-bit lanes of one
// 64-bit word (blue at bit 0, red at 16, green at 32) without carrying into each other, and
// the rows below and above, weighed alike, are added once per column. The centre's weight is
// the shift by 4 below, the neighbours' weight 1 the plain sums, the divisor DivideBy24.
static_assert(SofteningKernel == ConvolutionKernel{{1, 1, 1, 1, 16, 1, 1, 1, 1}, 24},
              "the fast path below is written for this kernel: change both together");
constexpr int FrameDivisor = SofteningKernel.divisor;

constexpr std::uint64_t LaneMask = 0x000000FF00FF00FFull;
inline std::uint64_t Lanes(std::uint32_t cell) {
    const std::uint64_t c = cell;
    return (c | (c << 24)) & LaneMask;
}

// s / 24 as (s * 2731) >> 16, exact for every sum the kernel can make.
constexpr std::uint64_t DivideBy24 = 2731;
constexpr bool ExactDivision() {
    for (std::uint64_t s = 0; s <= 255 * FrameDivisor; ++s) {
        if ((s * DivideBy24) >> 16 != s / FrameDivisor) return false;
    }
    return true;
}
static_assert(ExactDivision());

void FilterInteriorRowFrame(std::uint32_t* row, int width) {
    const std::uint32_t* below = row - width;
    const std::uint32_t* above = row + width;
    // Blue and green lie 32 bits apart, so one multiplication divides both.
    constexpr std::uint64_t BlueGreen = 0x0000FFFF0000FFFFull;
    constexpr std::uint64_t BlueGreenBytes = 0x000000FF000000FFull;

    std::uint64_t column0 = Lanes(below[0]) + Lanes(above[0]);
    std::uint64_t column1 = Lanes(below[1]) + Lanes(above[1]);
    std::uint32_t raw1 = row[1];
    std::uint64_t own1 = Lanes(raw1);
    std::uint64_t left = Lanes(row[0]);
    for (int q = 1; q < width - 1; ++q) {
        const std::uint64_t column2 = Lanes(below[q + 1]) + Lanes(above[q + 1]);
        const std::uint32_t raw2 = row[q + 1];
        const std::uint64_t own2 = Lanes(raw2);
        const std::uint64_t sum = column0 + column1 + column2 + own2 + (own1 << 4) + left;
        const std::uint64_t blueGreen = (((sum & BlueGreen) * DivideBy24) >> 16) & BlueGreenBytes;
        const std::uint64_t red = (((sum >> 16) & 0xFFFFu) * DivideBy24) >> 16;
        left = blueGreen | (red << 16);
        row[q] = (raw1 & 0xFF000000u) | static_cast<std::uint32_t>(blueGreen) |
                 static_cast<std::uint32_t>(blueGreen >> 24) |
                 static_cast<std::uint32_t>(red << 16);
        column0 = column1, column1 = column2, raw1 = raw2, own1 = own2;
    }
}

bool IsFrameKernel(const ConvolutionKernel& k) { return k == SofteningKernel; }

// The interior of one row with the fastest filter that fits the kernel.
void FilterInterior(std::uint32_t* row, int width, const ConvolutionKernel& k,
                    const Quantiser& quantise) {
    if (IsFrameKernel(k)) {
        FilterInteriorRowFrame(row, width);
    } else if (quantise.HasTable()) {
        FilterInteriorRow<true>(row, width, k, quantise);
    } else {
        FilterInteriorRow<false>(row, width, k, quantise);
    }
}

}  // namespace

platform::PictureNumber ApplyConvolution(platform::PictureStore& pictures,
                                         platform::PictureNumber source, int w1, int w2, int w3,
                                         int w4, int w5, int w6, int w7, int w8, int w9,
                                         int divisor) {
    return ApplyConvolution(pictures, source,
                            ConvolutionKernel{{w1, w2, w3, w4, w5, w6, w7, w8, w9}, divisor});
}

platform::PictureNumber ApplyConvolution(platform::PictureStore& pictures,
                                         platform::PictureNumber source,
                                         const ConvolutionKernel& kernel) {
    if (!pictures.Exists(source) || kernel.divisor == 0) return platform::NoPicture;
    const Quantiser quantise(kernel);
    const int width = pictures.Width(source);
    const int height = pictures.Height(source);

    // The one scratch array: bottom row first, filtered in place.
    std::vector<std::uint32_t> cells = pictures.ReadBgrx(source);
    if (cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return platform::NoPicture;
    }
    std::uint32_t* data = cells.data();
    for (int r = 0; r < height; ++r) {
        const bool interiorRow = r > 0 && r < height - 1 && width >= 3;
        if (!interiorRow) {
            for (int q = 0; q < width; ++q) {
                FilterEdgeCell(data, width, height, r, q, kernel, quantise);
            }
            continue;
        }
        FilterEdgeCell(data, width, height, r, 0, kernel, quantise);
        FilterInterior(data + static_cast<std::ptrdiff_t>(r) * width, width, kernel, quantise);
        FilterEdgeCell(data, width, height, r, width - 1, kernel, quantise);
    }

    const platform::PictureNumber result = pictures.NewNumber();
    if (!pictures.Create(result, width, height)) return platform::NoPicture;
    pictures.WriteBgrx(result, cells);
    return result;
}

}  // namespace minnow
