#include "shell/skin_catalogue.h"

#include "core/app.h"
#include "core/embedded_assets.h"

namespace minnow {

namespace {

platform::BrushId LoadBrush(App& app, const char* file) {
    auto& pictures = app.platform.pictures;
    pictures.LoadPng(Num(SkinImage::Scratch), EmbeddedFile(file));
    return pictures.MakePatternBrush(Num(SkinImage::Scratch));
}

}  // namespace

void LoadSkin(App& app) {
    app.brushes.seekThumb = LoadBrush(app, "brush-seek-thumb.png");
    app.brushes.seekChannel = LoadBrush(app, "brush-seek-channel.png");
    app.brushes.seekBack = LoadBrush(app, "brush-seek-back.png");
    for (int number = Num(FirstStoredPicture); number <= Num(LastStoredPicture); ++number) {
        if (number == Num(SkinImage::FramePicture)) continue;  // made at run time
        app.platform.pictures.LoadPng(number, EmbeddedSkinPicture(number));
    }
}

}  // namespace minnow
