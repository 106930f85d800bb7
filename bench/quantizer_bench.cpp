// Colour reduction of a whole animation to one 256-colour palette: time and mean squared error
// against the source. bench/quantize_vs_imagemagick.sh runs this beside ImageMagick on the
// same frames (written as PPM files when ANIMOTRA_BENCH_FRAMES_DIR is set).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "raster/quantizer.h"

namespace animotra {
namespace {

constexpr int kFrames = 50, kWidth = 640, kHeight = 480;

// Photo-like frames: soft lighting over several colour regions, fine texture and sensor-like
// noise, drifting from frame to frame like a panning camera.
std::vector<ImagePtr> MakeFrames() {
    std::vector<ImagePtr> frames;
    uint32_t seed = 12345;
    // Returns -8 to 7 and advances the shared seed. With its fixed start, every run gets the same
    // frames as long as the order of the calls stays the same.
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 24) & 15) - 8;
    };
    for (int f = 0; f < kFrames; ++f) {
        ImagePtr img = DibCreate(kWidth, kHeight, 24, 0);
        // Each frame looks 3 pixels further right: apart from the noise, x = 0 in frame 10 shows
        // what x = 30 shows in frame 0.
        double pan = f * 3.0;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = DibRow(img.get(), y);
            for (int x = 0; x < kWidth; ++x) {
                double u = (x + pan) / kWidth, v = double(y) / kHeight;
                double light = 0.55 + 0.45 * std::sin(u * 3.1 + v * 1.7) * std::cos(v * 2.3 - u);
                // The lower edge of the sky is a wave between 27% and 43% of the height, so a row
                // at v = 0.2 is all sky and one at v = 0.5 has none.
                double sky = v < 0.35 + 0.08 * std::sin(u * 9) ? 1 : 0;
                double leaf = 0.5 + 0.5 * std::sin(u * 60 + std::sin(v * 40) * 2);
                double r = sky ? 120 + 80 * v : 70 + 90 * leaf * light + 40 * u;
                double g = sky ? 160 + 60 * v : 90 + 110 * light * (0.6 + 0.4 * leaf);
                double b = sky ? 230 - 40 * v : 40 + 50 * light * (1 - leaf) + 30 * v;
                // A round glow that is 1 at u = 0.7, v = 0.2 and fades with distance: 0.1 away it
                // is exp(-0.6), about 0.55, which adds some 66 to red.
                double sun = std::exp(-((u - 0.7) * (u - 0.7) + (v - 0.2) * (v - 0.2)) * 60);
                r += 120 * sun, g += 100 * sun, b += 60 * sun;
                uint8_t* p = row + x * 3;
                // Pixels are stored blue, green, red. The clamp matters in the glow, where red
                // reaches 120 + 16 + 120 = 256 and would wrap to a dark value.
                p[2] = uint8_t(std::clamp(int(r) + noise(), 0, 255));
                p[1] = uint8_t(std::clamp(int(g) + noise(), 0, 255));
                p[0] = uint8_t(std::clamp(int(b) + noise(), 0, 255));
            }
        }
        frames.push_back(std::move(img));
    }
    // The export happens while the frames are made, before any timing starts. The folder must
    // exist already, as a file that cannot be opened is passed over.
    if (const char* dir = std::getenv("ANIMOTRA_BENCH_FRAMES_DIR")) {
        for (int f = 0; f < kFrames; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "/src-%02d.ppm", f);
            FILE* out = std::fopen((std::string(dir) + name).c_str(), "wb");
            if (!out) continue;
            std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y) {
                const uint8_t* row = DibRow(frames[f].get(), y);
                for (int x = 0; x < kWidth; ++x) {
                    // PPM wants red first, so the bytes are swapped. Writing pixel by pixel also
                    // keeps any row padding out of the file.
                    const uint8_t rgb[3] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
                    std::fwrite(rgb, 1, 3, out);
                }
            }
            std::fclose(out);
        }
    }
    return frames;
}

// Sums the squared channel differences over one frame. It expects src with 24 bits a pixel and out
// with one palette index a byte, both of the full frame size. A pixel of 100, 150, 200 shown as
// 98, 150, 203 adds 4 + 0 + 9 = 13.
double SquaredError(const Image* src, const Image* out) {
    const RGBQUAD* pal = DibPalette(out);
    double se = 0;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* s = DibRow(src, y);
        const uint8_t* o = DibRow(out, y);
        for (int x = 0; x < kWidth; ++x) {
            const RGBQUAD& q = pal[o[x]];
            int db = s[x * 3] - q.rgbBlue, dg = s[x * 3 + 1] - q.rgbGreen,
                dr = s[x * 3 + 2] - q.rgbRed;
            se += db * db + dg * dg + dr * dr;
        }
    }
    return se;
}

void BM_QuantizeAnimation(benchmark::State& state) {
    // Made once and shared by both dither settings, so they work on identical frames and the
    // making is not timed.
    static const std::vector<ImagePtr> frames = MakeFrames();
    const auto method = static_cast<DitherMethod>(state.range(0));
    double mse = 0;
    for (auto _ : state) {
        COrvQColorQuantizer q(256);
        // Every frame must be fed in before FillPalette, because the one palette has to serve the
        // whole animation; only then can the frames be dithered with it.
        for (const ImagePtr& f : frames) q.PickColorBitmap(f.get(), nullptr);
        q.FillPalette();
        double se = 0;
        for (const ImagePtr& f : frames) {
            ImagePtr out;
            if (!q.DitherBitmap(f.get(), nullptr, out, method, 100)) {
                state.SkipWithError("dither failed");
                return;
            }
            // The clock stops while the error is summed, so the time covers only the colour
            // reduction.
            state.PauseTiming();
            se += SquaredError(f.get(), out.get());
            state.ResumeTiming();
        }
        // Divides by the number of channel samples, 50 x 640 x 480 x 3 = 46,080,000, so the result
        // is the mean per channel and not per pixel.
        mse = se / (double(kFrames) * kWidth * kHeight * 3);
    }
    state.counters["mse"] = mse;
}
// -1 no dither (what ImageMagick's +dither does), 0 Floyd-Steinberg.
BENCHMARK(BM_QuantizeAnimation)->Arg(-1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra
