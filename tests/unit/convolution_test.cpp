#include "video/convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/picture_store.h"

namespace {

using platform::PictureNumber;
using platform::PictureStore;
using Kernel = std::array<int, 10>;  // w1..w9, divisor

constexpr Kernel FrameKernel{1, 1, 1, 1, 16, 1, 1, 1, 1, 24};
constexpr PictureNumber Source{7};

std::uint32_t Grey(int v) {
    const auto b = static_cast<std::uint32_t>(v);
    return b | (b << 8) | (b << 16);
}

// Puts a grey picture from rows listed top first into the store.
void PutGrey(PictureStore& pictures, PictureNumber number,
             const std::vector<std::vector<int>>& rowsFromTop) {
    const int h = static_cast<int>(rowsFromTop.size());
    const int w = static_cast<int>(rowsFromTop[0].size());
    ASSERT_TRUE(pictures.Create(number, w, h));
    std::vector<std::uint32_t> cells;
    for (int r = h - 1; r >= 0; --r) {
        for (int v : rowsFromTop[r]) cells.push_back(Grey(v));
    }
    pictures.WriteBgrx(number, cells);
}

// Rows top first; -1 where the three channels differ.
std::vector<std::vector<int>> GreyRows(const PictureStore& pictures, PictureNumber number) {
    const int w = pictures.Width(number), h = pictures.Height(number);
    const auto cells = pictures.ReadBgrx(number);
    std::vector<std::vector<int>> rows(h, std::vector<int>(w));
    for (int r = 0; r < h; ++r) {
        for (int q = 0; q < w; ++q) {
            const std::uint32_t c = cells[static_cast<std::size_t>(r) * w + q];
            const int b = c & 0xFF, g = (c >> 8) & 0xFF, red = (c >> 16) & 0xFF;
            rows[h - 1 - r][q] = (b == g && g == red) ? b : -1;
        }
    }
    return rows;
}

PictureNumber Apply(PictureStore& pictures, PictureNumber source, const Kernel& k) {
    return minnow::ApplyConvolution(pictures, source, k[0], k[1], k[2], k[3], k[4], k[5], k[6],
                                    k[7], k[8], k[9]);
}

// The filter written down as plainly as possible: every neighbour clamped and read from the
// array as it stands, in place, bottom row first.
std::vector<std::uint32_t> Reference(std::vector<std::uint32_t> cells, int w, int h,
                                     const Kernel& k) {
    for (int r = 0; r < h; ++r) {
        for (int q = 0; q < w; ++q) {
            const int rd = r - 1 < 0 ? r : r - 1, ru = r + 1 >= h ? r : r + 1;
            const int ql = q - 1 < 0 ? q : q - 1, qr = q + 1 >= w ? q : q + 1;
            const int at[9][2] = {{rd, qr}, {rd, q},  {rd, ql}, {r, qr}, {r, q},
                                  {r, ql},  {ru, qr}, {ru, q},  {ru, ql}};
            std::uint32_t& centre = cells[static_cast<std::size_t>(r) * w + q];
            std::uint32_t out = centre & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                std::int64_t sum = 0;
                for (int i = 0; i < 9; ++i) {
                    const std::uint32_t c =
                        cells[static_cast<std::size_t>(at[i][0]) * w + at[i][1]];
                    sum += static_cast<std::int64_t>(k[i]) * ((c >> shift) & 0xFF);
                }
                const std::int64_t value = std::clamp<std::int64_t>(sum / k[9], 0, 255);
                out |= static_cast<std::uint32_t>(value) << shift;
            }
            centre = out;
        }
    }
    return cells;
}

TEST(Convolution, UniformPictureAndSinglePixelComeBackUnchanged) {
    PictureStore pictures;
    PutGrey(pictures, Source, std::vector<std::vector<int>>(6, std::vector<int>(9, 123)));
    const PictureNumber uniform = Apply(pictures, Source, FrameKernel);
    EXPECT_EQ(GreyRows(pictures, uniform), GreyRows(pictures, Source));

    PutGrey(pictures, PictureNumber{8}, {{200}});
    EXPECT_EQ(GreyRows(pictures, Apply(pictures, PictureNumber{8}, FrameKernel)),
              (std::vector<std::vector<int>>{{200}}));
}

TEST(Convolution, BrightCentreSpreadsUnevenlyBecauseThePassIsInPlaceFromTheBottom) {
    PictureStore pictures;
    std::vector<std::vector<int>> rows(5, std::vector<int>(5, 0));
    rows[2][2] = 240;
    PutGrey(pictures, Source, rows);
    const PictureNumber result = Apply(pictures, Source, FrameKernel);
    const std::vector<std::vector<int>> expected{
        {0, 0, 0, 0, 0}, {0, 7, 7, 7, 0}, {0, 10, 161, 7, 0}, {0, 10, 10, 10, 0}, {0, 0, 0, 0, 0}};
    EXPECT_EQ(GreyRows(pictures, result), expected);
}

TEST(Convolution, FirstWeightTakesTheLowerRightNeighbourAsItStandsNow) {
    PictureStore pictures;
    PutGrey(pictures, Source, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    const PictureNumber result = Apply(pictures, Source, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    const std::vector<std::vector<int>> expected{{90, 90, 90}, {90, 90, 90}, {80, 90, 90}};
    EXPECT_EQ(GreyRows(pictures, result), expected);
}

TEST(Convolution, LeavesTheSourceAloneAndReturnsANewPictureOfItsSize) {
    PictureStore pictures;
    const std::vector<std::vector<int>> rows{{10, 20, 30, 40}, {50, 60, 70, 80}};
    PutGrey(pictures, Source, rows);
    const PictureNumber result = Apply(pictures, Source, FrameKernel);
    ASSERT_NE(result, platform::NoPicture);
    EXPECT_NE(result, Source);
    EXPECT_EQ(pictures.Width(result), 4);
    EXPECT_EQ(pictures.Height(result), 2);
    EXPECT_EQ(GreyRows(pictures, Source), rows);
}

TEST(Convolution, MissingSourceOrZeroDivisorGivesNoPicture) {
    PictureStore pictures;
    EXPECT_EQ(Apply(pictures, PictureNumber{42}, FrameKernel), platform::NoPicture);
    PutGrey(pictures, Source, {{1}});
    EXPECT_EQ(Apply(pictures, Source, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), platform::NoPicture);
}

// On a 1 x 1 picture every tap is the pixel itself, so the centre weight alone sets the sum.
struct SumCase {
    int value, weight, divisor, expected;
};

class ConvolutionSum : public testing::TestWithParam<SumCase> {};

TEST_P(ConvolutionSum, IsTruncatedThenClamped) {
    const SumCase c = GetParam();
    PictureStore pictures;
    PutGrey(pictures, Source, {{c.value}});
    const PictureNumber result =
        Apply(pictures, Source, {0, 0, 0, 0, c.weight, 0, 0, 0, 0, c.divisor});
    EXPECT_EQ(GreyRows(pictures, result)[0][0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvolutionSum,
                         testing::Values(SumCase{5, -1, 2, 0},      // -5 / 2 = -2, clamped
                                         SumCase{47, 1, 24, 1},     // 1.96 truncated
                                         SumCase{23, 1, 24, 0},     // no rounding up
                                         SumCase{200, 2, 1, 255},   // above 255 * divisor
                                         SumCase{255, 3, 3, 255},   // exactly 255 * divisor
                                         SumCase{100, -1, -2, 50},  // negative divisor
                                         SumCase{101, -1, -2, 50},  // -101 / -2 truncated
                                         SumCase{0, -7, 3, 0}));

struct Size2 {
    int w, h;
};

std::vector<std::uint32_t> RandomCells(std::mt19937& rng, int w, int h) {
    std::uniform_int_distribution<std::uint32_t> byte(0, 255);
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(w) * h);
    for (auto& c : cells) c = byte(rng) | (byte(rng) << 8) | (byte(rng) << 16);
    return cells;
}

// The fast interior path and the edge handling against the plain algorithm, on sizes where
// the interior is empty, one cell wide or large, and kernels with negative weights, negative
// divisors and sum ranges too wide for a look-up table.
TEST(Convolution, MatchesThePlainAlgorithmBitForBit) {
    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> weight(-20, 20);
    std::uniform_int_distribution<int> divisor(-40, 40);
    std::vector<Kernel> kernels{FrameKernel,
                                {1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                {0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
                                {-1, -1, -1, -1, 8, -1, -1, -1, -1, 1},
                                {0, -1, 0, -1, 5, -1, 0, -1, 0, 1},
                                {1, 2, 1, 2, 4, 2, 1, 2, 1, -16},
                                {90000, -3, 7, -90000, 1, 2, 3, 4, 5, 7919},
                                {-100000, -100000, -100000, 5, 5, 5, 100000, 100000, 100000, -3}};
    for (int i = 0; i < 12; ++i) {
        Kernel k;
        for (int j = 0; j < 9; ++j) k[j] = weight(rng);
        do k[9] = divisor(rng);
        while (k[9] == 0);
        kernels.push_back(k);
    }
    const Size2 sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2},  {2, 5},   {5, 2},
                           {3, 3}, {4, 3}, {3, 4}, {17, 9}, {64, 33}, {101, 57}};
    PictureStore pictures;
    for (const Size2 s : sizes) {
        for (const Kernel& k : kernels) {
            const auto cells = RandomCells(rng, s.w, s.h);
            ASSERT_TRUE(pictures.Create(Source, s.w, s.h));
            pictures.WriteBgrx(Source, cells);
            const PictureNumber result = Apply(pictures, Source, k);
            ASSERT_NE(result, platform::NoPicture);
            ASSERT_EQ(pictures.ReadBgrx(result), Reference(pictures.ReadBgrx(Source), s.w, s.h, k))
                << s.w << " x " << s.h << " kernel " << k[0] << "," << k[1] << "," << k[2] << ","
                << k[3] << "," << k[4] << "," << k[5] << "," << k[6] << "," << k[7] << "," << k[8]
                << " / " << k[9];
            pictures.Free(result);
        }
    }
}

}  // namespace
