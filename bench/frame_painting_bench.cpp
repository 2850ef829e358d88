// Cost of one VideoWindow frame: painting, softening, the pattern brush and installing it, as
// each size event pays while the user drags the sizing strip. Goal: 1920 x 1080 in 16 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../tests/unit/fakes.h"
#include "core/enumerations.h"
#include "platform/toolkit.h"
#include "video/convolution.h"
#include "video/frame_painting.h"

namespace {

struct FrameSetup {
    fakes::TestApp t;

    FrameSetup(int w, int h) {
        t.pictures.CreateFont(minnow::DisplayFont::FrameTitleFont, "DejaVu Sans", 9, false);
        t.windows.OpenWindow(minnow::WindowId::VideoWindow, 0, 0, w, h, "",
                             platform::WindowStyle::Tool);
        t.windows.CreateImageControl(minnow::WindowId::VideoWindow, minnow::ControlId::VideoArea, 4,
                                     15, w - 8, h - 19, platform::NoPicture);
        t.windows.CreateImageControl(minnow::WindowId::VideoWindow,
                                     minnow::ControlId::VideoCloseButton, w - 13, 4, 9, 9,
                                     platform::NoPicture);
        t.app.media.mediaFileName = "A holiday by the sea, part two.avi";
        t.app.media.lengthText = "[0:42:17]";
        t.app.video.width = w;
        t.app.video.height = h;
    }
};

void BM_PaintVideoFrame(benchmark::State& state) {
    FrameSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) minnow::PaintVideoFrame(setup.t.app);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The softening alone, the larger part of a frame.
void BM_ApplyConvolution(benchmark::State& state) {
    FrameSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const platform::PictureNumber frame = minnow::PaintFramePicture(setup.t.app);
    for (auto _ : state) {
        const platform::PictureNumber soft =
            minnow::ApplyConvolution(setup.t.pictures, frame, minnow::SofteningKernel);
        benchmark::DoNotOptimize(soft);
        setup.t.pictures.Free(soft);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PaintVideoFrame)->Apply(Sizes);
BENCHMARK(BM_ApplyConvolution)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    platform::Toolkit toolkit(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
