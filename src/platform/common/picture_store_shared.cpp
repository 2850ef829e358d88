// The members of PictureStore that are bookkeeping, the same on every backend; the backend
// that implements the store makes its pictures and brushes (picture_book.h) and draws.
#include "platform/common/picture_book.h"
#include "platform/picture_store.h"

namespace platform {

bool PictureStore::Create(PictureNumber number, int width, int height) {
    std::unique_ptr<StoredPicture> picture = MakeBlackPicture(width, height);
    if (!picture) {
        book_->Free(number);
        return false;
    }
    book_->Put(number, std::move(picture));
    return true;
}

bool PictureStore::Resize(PictureNumber number, int width, int height) {
    const StoredPicture* old = book_->Find(number);
    if (!old) return false;
    std::unique_ptr<StoredPicture> picture = MakeBlackPicture(width, height);
    if (!picture) return false;
    CopyOverlap(old->CellsToRead(), picture->Cells());
    book_->Put(number, std::move(picture));
    return true;
}

void PictureStore::Free(PictureNumber number) { book_->Free(number); }

bool PictureStore::Exists(PictureNumber number) const { return book_->Find(number) != nullptr; }

int PictureStore::Width(PictureNumber number) const {
    const StoredPicture* picture = book_->Find(number);
    return picture ? picture->CellsToRead().width : 0;
}

int PictureStore::Height(PictureNumber number) const {
    const StoredPicture* picture = book_->Find(number);
    return picture ? picture->CellsToRead().height : 0;
}

PictureNumber PictureStore::NewNumber() { return book_->NewNumber(); }

Colour PictureStore::PixelAt(PictureNumber number, int x, int y) const {
    const StoredPicture* picture = book_->Find(number);
    return picture ? CellColourAt(picture->CellsToRead(), x, y) : 0;
}

BrushId PictureStore::MakePatternBrush(PictureNumber number) {
    StoredPicture* picture = book_->Find(number);
    return picture ? book_->AddBrush(MakePatternBrushOf(*picture)) : NoBrush;
}

void PictureStore::FreeBrush(BrushId brush) { book_->FreeBrush(brush); }

bool PictureStore::BrushExists(BrushId brush) const { return book_->FindBrush(brush) != nullptr; }

int PictureStore::BrushCount() const { return book_->BrushCount(); }

const void* PictureStore::NativeImage(PictureNumber number) const {
    const StoredPicture* picture = book_->Find(number);
    return picture ? picture->Native() : nullptr;
}

const void* PictureStore::NativeBrushImage(BrushId brush) const {
    const StoredBrush* stored = book_->FindBrush(brush);
    return stored ? stored->Native() : nullptr;
}

std::uint64_t PictureStore::BrushSerial(BrushId brush) const { return book_->BrushSerial(brush); }

Size PictureStore::BrushSize(BrushId brush) const {
    const StoredBrush* stored = book_->FindBrush(brush);
    if (!stored) return {};
    const CellView pattern = stored->Pattern();
    return {pattern.width, pattern.height};
}

Colour PictureStore::BrushPixelAt(BrushId brush, int x, int y) const {
    const StoredBrush* stored = book_->FindBrush(brush);
    return stored ? CellColourAt(stored->Pattern(), x, y) : 0;
}

}  // namespace platform
