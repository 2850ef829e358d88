// Writes the softened video-window frame for a size and a title as a binary PPM, so a UI
// test can compare the screen with what the program means to paint.
// Usage: frame_dump WIDTH HEIGHT FILE_NAME LENGTH_TEXT OUT.ppm
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/toolkit.h"
#include "shell/display_fonts.h"
#include "unit/fakes.h"
#include "video/convolution.h"
#include "video/frame_painting.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: frame_dump W H NAME LENGTH OUT.ppm\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Toolkit toolkit(argc, argv);
    fakes::TestApp t;
    auto& app = t.app;
    t.windows.OpenWindow(21, 0, 0, std::atoi(argv[1]), std::atoi(argv[2]), "",
                         platform::WindowStyle::Tool);
    t.windows.CreateImageControl(21, 22, 4, 15, std::atoi(argv[1]) - 8, std::atoi(argv[2]) - 19,
                                 platform::NoPicture);
    t.windows.CreateImageControl(21, 23, 0, 4, 9, 9, platform::NoPicture);
    app.video.width = std::atoi(argv[1]);
    app.video.height = std::atoi(argv[2]);
    app.media.mediaFileName = argv[3];
    app.media.lengthText = argv[4];
    minnow::CreateDisplayFont(app, minnow::DisplayFont::FrameTitleFont);
    const auto frame = minnow::PaintFramePicture(app);
    const auto soft = minnow::ApplyConvolution(t.pictures, frame, minnow::SofteningKernel);
    const int w = t.pictures.Width(soft), h = t.pictures.Height(soft);
    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto c = t.pictures.PixelAt(soft, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(c & 0xFF),
                                          static_cast<unsigned char>((c >> 8) & 0xFF),
                                          static_cast<unsigned char>((c >> 16) & 0xFF)};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
