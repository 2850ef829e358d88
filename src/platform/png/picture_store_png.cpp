// PictureStore::LoadPng for every backend: decoded straight into a picture the backend makes.
#include "platform/common/picture_book.h"
#include "platform/picture_store.h"
#include "platform/png/png_decode.h"

namespace platform {

bool PictureStore::LoadPng(PictureNumber number, std::span<const std::uint8_t> png) {
    std::unique_ptr<StoredPicture> picture;
    const bool decoded = DecodePngOntoBlack(png, [&picture](int width, int height) {
        picture = MakeBlackPicture(width, height);
        return picture ? picture->Cells() : CellView{};
    });
    if (!decoded) return false;
    book_->Put(number, std::move(picture));
    return true;
}

}  // namespace platform
