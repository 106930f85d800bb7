// One preview recomputation of an adjustment on a 1920 x 1080 object, as the adjustment
// window's worker runs it (the copy of the picture included), next to the bare copy.
#include <benchmark/benchmark.h>

#include "actions/image_process_commands.h"
#include "base/resource_ids.h"

namespace animotra {
namespace {

// Each channel gets a different pattern, and the casts wrap modulo 256: at x = 100, y = 50 the
// bytes are 750 - 512 = 238, 150 and 100 ^ 50 = 86. Alpha stays 255, so the picture is fully
// opaque.
ImagePtr Picture() {
    ImagePtr img = DibCreate(1920, 1080, 32, 0);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            uint8_t* p = DibPixel32(img.get(), x, y);
            p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 3), p[2] = uint8_t(x ^ y), p[3] = 255;
        }
    return img;
}

// The picture and the definition are made before the loop, so their cost stays out of the timing.
// The lookup is dereferenced unchecked: command must have an adjustment definition.
void Preview(benchmark::State& state, int command, AdjustmentValues values) {
    const ImagePtr src = Picture();
    const AdjustmentDef& def = *AdjustmentFor(command);
    for (auto _ : state) {
        // The result dies at the end of each pass, so freeing it is timed too, as in BM_CopyOnly.
        ImagePtr out = ProcessAdjustmentImage(def, values, src.get(), {}, nullptr, nullptr);
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_CopyOnly(benchmark::State& state) {
    const ImagePtr src = Picture();
    for (auto _ : state) {
        ImagePtr out = DibCopy32Bit(src.get());
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);

void BM_PreviewBrightness(benchmark::State& state) {
    Preview(state, ID_IMAGE_BRIGHTNESS, {{140, 0, 0}, CHANNEL_RGB});
}
BENCHMARK(BM_PreviewBrightness)->Unit(benchmark::kMillisecond);

void BM_PreviewHueSaturation(benchmark::State& state) {
    Preview(state, ID_IMAGE_HUE_SATURATION, {{150, 130, 0}, CHANNEL_RGB});
}
BENCHMARK(BM_PreviewHueSaturation)->Unit(benchmark::kMillisecond);

// The 10 in the name repeats the first value passed; change both together, since the results are
// listed by name.
void BM_PreviewGaussianBlur10(benchmark::State& state) {
    Preview(state, ID_IMAGE_GAUSSIAN_BLUR, {{10, 0, 0}, CHANNEL_RGB});
}
BENCHMARK(BM_PreviewGaussianBlur10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra
