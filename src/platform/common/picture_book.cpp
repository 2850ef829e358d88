#include "platform/common/picture_book.h"

#include <limits>

namespace platform {

namespace {

// The number after n, back to first after the largest int.
template <typename Kind>
Number<Kind> After(Number<Kind> n, Number<Kind> first) {
    return n.value == std::numeric_limits<int>::max() ? first : Number<Kind>{n.value + 1};
}

// The first number from next on (wrapping to first) that the table does not hold; next then
// points past it.
template <typename Kind, typename Table>
Number<Kind> TakeFreeNumber(Number<Kind>& next, Number<Kind> first, const Table& table) {
    while (table.count(next)) next = After(next, first);
    const Number<Kind> number = next;
    next = After(number, first);
    return number;
}

}  // namespace

StoredPicture* PictureBook::Find(PictureNumber number) {
    auto it = pictures_.find(number);
    return it == pictures_.end() ? nullptr : it->second.get();
}

const StoredPicture* PictureBook::Find(PictureNumber number) const {
    auto it = pictures_.find(number);
    return it == pictures_.end() ? nullptr : it->second.get();
}

void PictureBook::Put(PictureNumber number, std::unique_ptr<StoredPicture> picture) {
    if (picture) pictures_[number] = std::move(picture);
}

void PictureBook::Free(PictureNumber number) { pictures_.erase(number); }

PictureNumber PictureBook::NewNumber() {
    return TakeFreeNumber(nextNumber_, FirstFreeNumber, pictures_);
}

BrushId PictureBook::AddBrush(std::unique_ptr<StoredBrush> brush) {
    if (!brush) return NoBrush;
    const BrushId id = TakeFreeNumber(nextBrush_, BrushId{1}, brushes_);
    brushes_[id] = Brush{std::move(brush), ++brushSerial_};
    return id;
}

const StoredBrush* PictureBook::FindBrush(BrushId brush) const {
    auto it = brushes_.find(brush);
    return it == brushes_.end() ? nullptr : it->second.brush.get();
}

void PictureBook::FreeBrush(BrushId brush) { brushes_.erase(brush); }

std::uint64_t PictureBook::BrushSerial(BrushId brush) const {
    auto it = brushes_.find(brush);
    return it == brushes_.end() ? 0 : it->second.serial;
}

}  // namespace platform
