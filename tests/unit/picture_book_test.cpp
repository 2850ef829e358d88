// The picture store's shared bookkeeping and cell work, apart from any backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "platform/common/picture_book.h"
#include "platform/common/picture_cells.h"

namespace {

using platform::BrushId;
using platform::CellView;
using platform::PictureBook;
using platform::PictureNumber;

// Pictures and brushes in plain memory that count how many of them are alive.
struct Alive {
    int pictures = 0;
    int brushes = 0;
};

class MemoryPicture final : public platform::StoredPicture {
  public:
    MemoryPicture(Alive& alive, int width, int height)
        : alive_(alive),
          cells_(static_cast<std::size_t>(width) * height),
          width_(width),
          height_(height) {
        ++alive_.pictures;
    }
    ~MemoryPicture() override { --alive_.pictures; }
    CellView Cells() override { return CellsToRead(); }
    CellView CellsToRead() const override {
        return {const_cast<std::uint32_t*>(cells_.data()), width_, height_, width_, 0};
    }
    const void* Native() const override { return this; }

  private:
    Alive& alive_;
    std::vector<std::uint32_t> cells_;
    int width_, height_;
};

class MemoryBrush final : public platform::StoredBrush {
  public:
    explicit MemoryBrush(Alive& alive) : alive_(alive) { ++alive_.brushes; }
    ~MemoryBrush() override { --alive_.brushes; }
    CellView Pattern() const override { return {}; }
    const void* Native() const override { return this; }

  private:
    Alive& alive_;
};

TEST(PictureBook, OwnsItsPicturesAndFreesEachOnce) {
    Alive alive;
    {
        PictureBook book;
        book.Put(PictureNumber{5}, std::make_unique<MemoryPicture>(alive, 2, 2));
        book.Put(PictureNumber{6}, std::make_unique<MemoryPicture>(alive, 1, 1));
        EXPECT_EQ(alive.pictures, 2);
        // Replacing frees the earlier picture; putting nothing keeps what is there.
        book.Put(PictureNumber{5}, std::make_unique<MemoryPicture>(alive, 3, 1));
        EXPECT_EQ(alive.pictures, 2);
        EXPECT_EQ(book.Find(PictureNumber{5})->CellsToRead().width, 3);
        book.Put(PictureNumber{5}, nullptr);
        EXPECT_NE(book.Find(PictureNumber{5}), nullptr);
        book.Free(PictureNumber{6});
        book.Free(PictureNumber{6});
        EXPECT_EQ(alive.pictures, 1);
        EXPECT_EQ(book.Find(PictureNumber{6}), nullptr);

        book.AddBrush(std::make_unique<MemoryBrush>(alive));
        const BrushId second = book.AddBrush(std::make_unique<MemoryBrush>(alive));
        book.FreeBrush(second);
        book.FreeBrush(second);
        EXPECT_EQ(alive.brushes, 1);
    }
    EXPECT_EQ(alive.pictures, 0);
    EXPECT_EQ(alive.brushes, 0);
}

TEST(PictureBook, NewNumbersCountOnPastTakenAndFreedOnes) {
    Alive alive;
    PictureBook book;
    book.Put(PictureNumber{1001}, std::make_unique<MemoryPicture>(alive, 1, 1));
    const PictureNumber first = book.NewNumber();
    const PictureNumber second = book.NewNumber();  // before anything is put under first
    EXPECT_EQ(first, PictureNumber{1000});
    EXPECT_EQ(second, PictureNumber{1002});
    book.Put(first, std::make_unique<MemoryPicture>(alive, 1, 1));
    book.Free(first);
    EXPECT_EQ(book.NewNumber(), PictureNumber{1003});
}

TEST(PictureBook, BrushIdsAreNeverNoBrushAndSerialsNeverRepeat) {
    Alive alive;
    PictureBook book;
    EXPECT_EQ(book.AddBrush(nullptr), platform::NoBrush);
    std::set<BrushId> ids;
    std::set<std::uint64_t> serials;
    for (int i = 0; i < 5; ++i) {
        const BrushId id = book.AddBrush(std::make_unique<MemoryBrush>(alive));
        EXPECT_NE(id, platform::NoBrush);
        ids.insert(id);
        serials.insert(book.BrushSerial(id));
        if (i % 2) book.FreeBrush(id);
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(serials.size(), 5u);
    EXPECT_EQ(serials.count(0), 0u);
    EXPECT_EQ(book.BrushCount(), 3);
    EXPECT_EQ(book.BrushSerial(BrushId{99}), 0u);
}

// --- cells -------------------------------------------------------------------------------

TEST(PictureCells, ComposingOntoBlackScalesByAlpha) {
    const struct {
        std::uint32_t in, out;
    } table[] = {
        {0xFF0A141Eu, 0x000A141Eu},  // opaque: unchanged
        {0x80C86432u, 0x00643219u},  // half: 200, 100, 50 -> 100, 50, 25
        {0x00FFFFFFu, 0x00000000u},  // transparent: black
    };
    for (const auto& c : table) {
        std::uint32_t cell = c.in;
        platform::ComposeOntoBlack(CellView{&cell, 1, 1, 1, 0});
        EXPECT_EQ(cell, c.out) << std::hex << c.in;
        cell = c.in;
        platform::ComposeOntoBlack(CellView{&cell, 1, 1, 1, 0xFF000000u});
        EXPECT_EQ(cell, 0xFF000000u | c.out) << "the backend's top byte, " << std::hex << c.in;
    }
}

TEST(PictureCells, WritersKeepTheTopByteReadersHideIt) {
    // 3 x 2 cells in rows of 4 (a stride past the width), top byte 0xFF as Qt keeps it.
    std::vector<std::uint32_t> memory(8, 0xFF000000u);
    const CellView view{memory.data(), 3, 2, 4, 0xFF000000u};
    const platform::Colour red = 0x0000FF;  // red + 256 * green + 65536 * blue
    platform::FillCells(view, 2, -5, std::numeric_limits<int>::max(), 6, red);
    EXPECT_EQ(memory[2], 0xFFFF0000u);
    EXPECT_EQ(memory[3], 0xFF000000u) << "past the width, inside the stride";
    EXPECT_EQ(platform::CellColourAt(view, 2, 0), red);
    EXPECT_EQ(platform::CellColourAt(view, 3, 0), 0u);

    ASSERT_TRUE(platform::WriteBottomUp(view, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(memory[0], 0xFF000004u) << "the bottom row comes first";
    EXPECT_EQ(memory[4], 0xFF000001u);
    EXPECT_EQ(platform::ReadBottomUp(view), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(platform::WriteBottomUp(view, {1, 2, 3}));
    EXPECT_EQ(memory[0], 0xFF000004u);

    std::vector<std::uint32_t> small(2, 0);
    platform::CopyOverlap(view, CellView{small.data(), 2, 1, 2, 0});
    EXPECT_EQ(small, (std::vector<std::uint32_t>{4, 5}));
}

}  // namespace
