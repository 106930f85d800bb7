// Display compositing and flood fill throughput. Every compositing case reports its bytes per
// second of destination frame and, as ratio_to_memcpy, that rate over the rate of a memcpy of the
// same 1024x768x4 buffer measured once in this process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "raster/compositing.h"
#include "raster/dib.h"
#include "raster/painting.h"

namespace animotra {
namespace {

// Three benchmarks time memcpy, the compositing calls and a flood fill, and the compositing one
// also gives its speed as a fraction of plain memory speed. MakeSource paints a 32-bit picture
// with the chosen kind of alpha, and the timed loop draws it repeatedly onto one destination that
// is not reset in between. MemcpyBytesPerSecond supplies the reference rate and has to be called
// before the compositing clock starts, or its quarter second would count as compositing time.
constexpr int kFrameW = 1024, kFrameH = 768;
// The cast comes first so the product is computed in size_t: 3,145,728 bytes.
constexpr size_t kFrameBytes = size_t(kFrameW) * kFrameH * 4;

// What a placed object looks like: a third opaque, a third transparent, and a third of
// anti-aliased edge with every alpha value.
enum class Content { Mixed, Opaque, Partial };

ImagePtr MakeSource(int w, int h, Content content) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = DibRow(img.get(), y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x + y);
            // Integer division cuts the row into three bands: at w = 1024, x up to 341 gives 0, x
            // up to 682 gives 1 and the rest give 2.
            int band = (x * 3) / w;
            switch (content) {
                case Content::Opaque:
                    p[3] = 255;
                    break;
                case Content::Partial:
                    // The remainder is 0 to 253, so alpha runs from 1 to 254 and misses both fully
                    // transparent and fully opaque.
                    p[3] = uint8_t(1 + (x + y) % 254);
                    break;
                case Content::Mixed:
                    p[3] = band == 0 ? 255 : band == 1 ? 0 : uint8_t(1 + (x + y) % 254);
                    break;
            }
        }
    }
    return img;
}

double MemcpyBytesPerSecond() {
    // The static runs the lambda once, so later cases, and the library's repeated calls while it
    // settles on an iteration count, reuse the same number.
    static const double rate = [] {
        std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
        using Clock = std::chrono::steady_clock;
        // Warm the pages, then time for a fixed quarter second.
        std::memcpy(b.data(), a.data(), kFrameBytes);
        size_t copies = 0;
        auto start = Clock::now();
        std::chrono::duration<double> elapsed{};
        do {
            // Sixteen copies, about 50 MB, pass between two clock reads, so the cost of reading
            // the clock hardly shows.
            for (int i = 0; i < 16; ++i) {
                std::memcpy(b.data(), a.data(), kFrameBytes);
                benchmark::DoNotOptimize(b.data());
                benchmark::ClobberMemory();
            }
            copies += 16;
            elapsed = Clock::now() - start;
        } while (elapsed.count() < 0.25);
        return double(copies) * double(kFrameBytes) / elapsed.count();
    }();
    return rate;
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_Memcpy);

// range(0): zoom (1, 4 or -4); range(1): source content.
void BM_CompositeDIB(benchmark::State& state) {
    const int zoom = int(state.range(0));
    const auto content = Content(state.range(1));
    int sw = kFrameW, sh = kFrameH;
    // The source is sized so that its scaled picture covers the whole destination: zoom 4 starts
    // from 256x192, zoom -4 from 4096x3072.
    if (zoom > 1) sw /= zoom, sh /= zoom;
    if (zoom < -1) sw *= -zoom, sh *= -zoom;
    ImagePtr src = MakeSource(sw, sh, content);
    ImagePtr dst = CreateSolidDIB(kFrameW, kFrameH, RGB(40, 80, 120), 255);
    const double memcpyRate = MemcpyBytesPerSecond();
    // The reference rate is wall-clock time, so this loop is timed with the same clock; the
    // library's own bytes per second uses CPU time by default.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (zoom == 1)
            CompositeDIB(dst.get(), {0, 0}, src.get(), {0, 0}, 0);
        else if (zoom > 1)
            CompositeDIBZoomIn(dst.get(), {0, 0}, src.get(), {0, 0}, 0, zoom);
        else
            CompositeDIBZoomOut(dst.get(), {0, 0}, src.get(), {0, 0}, 0, -zoom);
        benchmark::DoNotOptimize(DibGetBits(dst.get()));
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
    state.counters["ratio_to_memcpy"] =
        double(state.iterations()) * double(kFrameBytes) / elapsed.count() / memcpyRate;
    state.SetLabel(content == Content::Mixed    ? "mixed"
                   : content == Content::Opaque ? "opaque"
                                                : "partial");
}
BENCHMARK(BM_CompositeDIB)
    ->ArgNames({"zoom", "content"})
    ->Args({1, int(Content::Mixed)})
    ->Args({1, int(Content::Opaque)})
    ->Args({1, int(Content::Partial)})
    ->Args({4, int(Content::Mixed)})
    ->Args({-4, int(Content::Mixed)});

void BM_FloodFillDIB(benchmark::State& state) {
    constexpr int kSide = 2000;
    ImagePtr img = CreateSolidDIB(kSide, kSide, RGB(10, 20, 30), 255);
    // The second colour is the starting one, so the fills alternate and none paints the colour
    // already there.
    const COLORREF colors[2] = {RGB(200, 100, 50), RGB(10, 20, 30)};
    int turn = 0;
    for (auto _ : state) {
        // The previous fill changed the centre pixel, so the colour to replace is read again
        // before each fill.
        uint32_t seed;
        std::memcpy(&seed, DibPixel32(img.get(), kSide / 2, kSide / 2), 4);
        bool ok = FloodFillDIB(img.get(), seed, colors[turn], 255, 0, {kSide / 2, kSide / 2});
        benchmark::DoNotOptimize(ok);
        turn ^= 1;
    }
    // The cast keeps the product in 64 bits; at 4,000,000 pixels a fill, an int would overflow
    // after 536 iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_FloodFillDIB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra
