#include "video/frame_painting.h"

#include "core/app.h"
#include "core/end_program.h"
#include "core/enumerations.h"
#include "core/text_fit.h"
#include "core/window_constants.h"
#include "video/convolution.h"

namespace minnow {

namespace {

constexpr platform::Colour FrameFill = Rgb(57, 139, 167);
constexpr platform::Colour RibLight = Rgb(115, 174, 193);
constexpr platform::Colour RibMiddle = Rgb(62, 151, 181);
constexpr platform::Colour RibDark = Rgb(42, 100, 119);
constexpr platform::Colour BevelDark = Rgb(19, 73, 94);
constexpr platform::Colour VideoField = Rgb(0, 0, 0);
constexpr platform::Colour TitleColour = Rgb(255, 211, 80);

constexpr int RibFirstRow = 4;
constexpr int RibLeft = 4;
constexpr int RibShortfall = 14;  // ribs run gw - 14 pixels
constexpr platform::Colour RibColours[3] = {RibLight, RibMiddle, RibDark};
constexpr int RibCount = 9;

constexpr int TitleAllowance = 170;  // the title may take W - 170 pixels
constexpr int TitleTop = 1;

constexpr const char* FitMark = " ...  ";

constexpr platform::FontNumber FrameFont = DisplayFont::FrameTitleFont;
constexpr platform::PictureNumber FramePictureNumber = SkinImage::FramePicture;

[[noreturn]] void FatalRedrawingError(App& app) {
    app.platform.requesters.MessageBox("Fatal redrawing error",
                                       "Can't redraw window. Application now will be closed.",
                                       platform::BoxIcon::Error);
    EndProgram(app);
}

void PaintRibsAndBevel(platform::PictureStore& pictures, int w, int h, int gw) {
    const platform::PictureNumber p = FramePictureNumber;
    for (int i = 0; i < RibCount; ++i) {
        pictures.Line(p, RibLeft, RibFirstRow + i, gw - RibShortfall, 0, RibColours[i % 3]);
    }
    // Dark edges last: the corners top right and bottom left come out dark.
    pictures.Line(p, 0, 0, w, 0, RibLight);
    pictures.Line(p, 0, 0, 0, h, RibLight);
    pictures.Line(p, 0, h - 1, w, 0, BevelDark);
    pictures.Line(p, w - 1, 0, 0, h, BevelDark);
}

// Black outline in eight directions (the first copy opaque, so that its cells clear the
// ribs behind the title), then the yellow letters.
void PaintTitle(platform::PictureStore& pictures, const std::string& title, int x0, int y0) {
    const platform::PictureNumber p = FramePictureNumber;
    pictures.DrawText(p, x0 + 1, y0 + 1, title, FrameFont, VideoField, FrameFill);
    const platform::Point outline[] = {{x0 - 1, y0 + 1}, {x0 - 1, y0 - 1}, {x0 + 1, y0 - 1},
                                       {x0 + 1, y0},     {x0 - 1, y0},     {x0, y0 - 1},
                                       {x0, y0 + 1}};
    for (const auto& at : outline) pictures.DrawText(p, at.x, at.y, title, FrameFont, VideoField);
    pictures.DrawText(p, x0, y0, title, FrameFont, TitleColour);
}

}  // namespace

std::string FrameTitleUpperCase(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto& c = reinterpret_cast<unsigned char&>(out[i]);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 0x20);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE are C3 A0..C3 BE; 0xC3 never continues a sequence, so this is
            // always the start of that character. U+00F7 (C3 B7) is the division sign.
            auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE) {
                if (next != 0xB7) next = static_cast<unsigned char>(next - 0x20);
                ++i;
            }
        }
    }
    return out;
}

std::string FrameTitle(const platform::PictureStore& pictures, std::string_view fileName,
                       std::string_view lengthText, int windowWidth) {
    std::string title = "  ";
    title += fileName;
    title += "  ";
    title += lengthText;
    title += " ";
    title = FrameTitleUpperCase(title);

    const int limit = windowWidth - TitleAllowance;
    if (pictures.TextWidth(FrameFont, title) <= limit) return title;

    return FitInWholeLetters(pictures, FrameFont, title, "  ", FitMark, limit);
}

platform::PictureNumber PaintFramePicture(App& app) {
    auto& pictures = app.platform.pictures;
    auto& windows = app.platform.windows;
    const platform::PictureNumber p = FramePictureNumber;
    const int w = app.video.width;
    const int h = app.video.height;

    pictures.Free(p);
    const bool made = pictures.Create(p, 1, 1);
    const platform::Size field = windows.ControlSize(ControlId::VideoArea);
    if (!made || !pictures.Resize(p, w, h) || pictures.Width(p) != w || pictures.Height(p) != h) {
        return platform::NoPicture;
    }

    pictures.FillRect(p, 0, 0, w, h, FrameFill);
    PaintRibsAndBevel(pictures, w, h, field.width);
    pictures.FillRect(p, VideoFrameLeft, VideoFrameTop, field.width, field.height, VideoField);

    const std::string title =
        FrameTitle(pictures, app.media.mediaFileName, app.media.lengthText, w);
    const int titleWidth = pictures.TextWidth(FrameFont, title);
    windows.MoveControl(ControlId::VideoCloseButton, w - VideoCloseButtonInset, VideoCloseButtonTop,
                        VideoCloseButtonSize, VideoCloseButtonSize);
    PaintTitle(pictures, title, w / 2 - titleWidth / 2, TitleTop);
    return p;
}

void InstallVideoBackground(App& app, platform::BrushId brush) {
    if (brush == platform::NoBrush) return;
    app.platform.windows.SetBackground(WindowId::VideoWindow, brush);
    const platform::BrushId replaced = app.brushes.videoCurrent;
    app.brushes.videoCurrent = brush;
    if (replaced != platform::NoBrush && replaced != app.brushes.videoBack) {
        app.platform.pictures.FreeBrush(replaced);
    }
}

void PaintVideoFrame(App& app) {
    const platform::PictureNumber frame = PaintFramePicture(app);
    if (frame == platform::NoPicture) FatalRedrawingError(app);

    auto& pictures = app.platform.pictures;
    const platform::PictureNumber softened = ApplyConvolution(pictures, frame, SofteningKernel);
    if (softened != platform::NoPicture) {
        // The brush keeps its own copy; the softened picture is not needed beyond it.
        InstallVideoBackground(app, pictures.MakePatternBrush(softened));
        pictures.Free(softened);
    }
    app.platform.windows.RedrawWindow(WindowId::VideoWindow);
}

}  // namespace minnow
