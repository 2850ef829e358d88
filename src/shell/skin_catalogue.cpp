#include "shell/skin_catalogue.h"

#include "core/app.h"
#include "core/embedded_assets.h"

namespace minnow {

namespace {

platform::BrushId LoadBrush(App& app, const char* file) {
    auto& pictures = app.platform.pictures;
    pictures.LoadPng(SkinImage::Scratch, EmbeddedFile(file));
    return pictures.MakePatternBrush(SkinImage::Scratch);
}

}  // namespace

void LoadSkin(App& app) {
    app.brushes.seekThumb = LoadBrush(app, "brush-seek-thumb.png");
    app.brushes.seekChannel = LoadBrush(app, "brush-seek-channel.png");
    app.brushes.seekBack = LoadBrush(app, "brush-seek-back.png");
    const platform::PictureNumber last = LastStoredPicture;
    for (platform::PictureNumber number = FirstStoredPicture; number <= last; ++number.value) {
        if (number == SkinImage::FramePicture) continue;  // made at run time
        app.platform.pictures.LoadPng(number, EmbeddedSkinPicture(number.value));
    }
}

}  // namespace minnow
