// The picture store's bookkeeping, the same for every backend: which number holds which
// picture, the next free number, the pattern brushes and their serials. The pictures and
// brushes themselves are the backend's (StoredPicture, StoredBrush); the book owns them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/common/picture_cells.h"
#include "platform/types.h"

namespace platform {

// A backend's picture: its own image object and the cells inside it.
class StoredPicture {
  public:
    virtual ~StoredPicture() = default;
    // For writing: pixels shared with a brush are copied first, so the brush keeps its own.
    virtual CellView Cells() = 0;
    // For reading, current with any drawing the backend has queued.
    virtual CellView CellsToRead() const = 0;
    // What PictureStore::NativeImage hands out.
    virtual const void* Native() const = 0;
};

// A backend's pattern brush, with its own copy of the pattern.
class StoredBrush {
  public:
    virtual ~StoredBrush() = default;
    virtual CellView Pattern() const = 0;
    virtual const void* Native() const = 0;  // what PictureStore::NativeBrushImage hands out
};

// Made by the backend that implements the store. A black picture, nullptr when it cannot be
// allocated (or a side is below 1 or beyond the backend's limit).
std::unique_ptr<StoredPicture> MakeBlackPicture(int width, int height);
// A brush patterned with the picture (one of MakeBlackPicture's); nullptr when it fails.
std::unique_ptr<StoredBrush> MakePatternBrushOf(StoredPicture& picture);

class PictureBook {
  public:
    static constexpr PictureNumber FirstFreeNumber{1000};

    StoredPicture* Find(PictureNumber number);
    const StoredPicture* Find(PictureNumber number) const;
    // Files the picture under the number, freeing any picture there before.
    void Put(PictureNumber number, std::unique_ptr<StoredPicture> picture);
    void Free(PictureNumber number);
    // A number no picture holds, from FirstFreeNumber up. Counts on rather than reusing the
    // lowest free one, so two calls in a row never give the same number even before a
    // picture is put there; past the largest int it starts again at FirstFreeNumber.
    PictureNumber NewNumber();

    // Files the brush under an id no brush holds (never NoBrush) with a new serial.
    BrushId AddBrush(std::unique_ptr<StoredBrush> brush);
    const StoredBrush* FindBrush(BrushId brush) const;
    void FreeBrush(BrushId brush);
    int BrushCount() const { return static_cast<int>(brushes_.size()); }
    std::uint64_t BrushSerial(BrushId brush) const;  // 0 for an unknown brush

  private:
    struct Brush {
        std::unique_ptr<StoredBrush> brush;
        std::uint64_t serial = 0;
    };
    std::map<PictureNumber, std::unique_ptr<StoredPicture>> pictures_;
    std::map<BrushId, Brush> brushes_;
    PictureNumber nextNumber_ = FirstFreeNumber;
    BrushId nextBrush_{1};
    std::uint64_t brushSerial_ = 0;
};

}  // namespace platform
