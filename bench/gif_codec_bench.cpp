// GIF decoding and encoding of a 200-frame 640x480 animation, beside Pillow doing the same with
// the same file in the same run: Pillow times itself inside one interpreter (start-up left
// out) and its seconds become the benchmark's manual time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "imageio/image_io.h"
#include "raster/dib.h"

namespace animotra {
namespace {

// At 8 bits a pixel these sizes come to 640 x 480 x 200 = 61,440,000 bytes of pixels. kFrames is
// also the count that the decoding benchmark and the Pillow runs check their results against.
constexpr int kW = 640, kH = 480, kFrames = 200;

// Frames as an animation editor writes them: a shared 256-colour palette, full-canvas frames
// of a moving pattern with a noisy band, so the LZW coder meets both runs and detail.
void FillPack(COrvImageInfoPack& pack, COrvGifExportData& ex) {
    pack.format = kFormatGIF;
    pack.width = kW, pack.height = kH;
    // The pack keeps only the address of ex, so the caller must keep ex alive until the pack has
    // been saved.
    pack.gifExportData = &ex;
    uint32_t seed = 12345;
    for (int f = 0; f < kFrames; ++f) {
        // The pack itself serves as the block of frame 0; the other 199 frames are blocks appended
        // to it.
        COrvSubImageBlock* b = f ? pack.AppendBlock(std::make_unique<COrvSubImageBlock>()) : &pack;
        // GIF counts delays in hundredths of a second, so 4 is the 40 ms that the Pillow script
        // passes as its duration.
        b->delay = 4;
        b->graphicCtrlFlags = 1 << 2;
        b->image = DibCreate(kW, kH, 8, 256);
        RGBQUAD* pal = DibPalette(b->image.get());
        // The green value wraps at 256: entry 100 gets blue 100, green 300 - 256 = 44 and red 155.
        // Every frame gets the same table.
        for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0};
        for (int y = 0; y < kH; ++y) {
            uint8_t* row = DibRow(b->image.get(), y);
            for (int x = 0; x < kW; ++x) {
                // Diagonal steps of 16 pixels that move 3 pixels to the left with each frame. For
                // x = 100, y = 50, f = 2 this gives (106 / 16 + 50 / 16) * 9 = (6 + 3) * 9 = 81.
                int v = ((x + f * 3) / 16 + (y / 16)) * 9;
                // Rows 161 to 239 get noise of 0 to 15 added. The seed runs on from frame to
                // frame, so the noise differs between them, yet its fixed start gives the same
                // picture data in every run.
                if (y > kH / 3 && y < kH / 2) {
                    seed = seed * 1664525u + 1013904223u;
                    v += int(seed >> 28);
                }
                // The cast keeps the low 8 bits, so values past 255 start again at index 0: 954
                // becomes 186.
                row[x] = uint8_t(v);
            }
        }
    }
}

// The file is built on the first call and kept until the program ends, so the benchmarks share the
// same bytes and may hold the reference. Callers ask for it before their timed loops, which keeps
// the building out of the measurements.
const std::vector<uint8_t>& EncodedFile() {
    static const std::vector<uint8_t> bytes = [] {
        COrvImageInfoPack pack;
        COrvGifExportData ex;
        FillPack(pack, ex);
        MemorySink sink;
        if (SaveImageToSink(&pack, sink, nullptr) != ORV_OK) std::abort();
        return sink.Data();
    }();
    return bytes;
}

void BM_GifDecode(benchmark::State& state) {
    const auto& bytes = EncodedFile();
    for (auto _ : state) {
        // A new pack for each pass, so no pass finds frames left by the one before; making and
        // destroying it is part of the measured time.
        COrvImageInfoPack pack;
        pack.format = kFormatGIF;
        MemorySource src(bytes);
        if (LoadImageFromSource(&pack, src, nullptr) != ORV_OK || pack.frameCount != kFrames)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(pack.image.get());
    }
    // kIsRate divides the total by the measured time: 10 passes of 200 frames in 2 s would show as
    // 1000.
    state.counters["frames_per_s"] =
        benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_GifEncode(benchmark::State& state) {
    COrvImageInfoPack pack;
    COrvGifExportData ex;
    pack.format = kFormatGIF;
    // The frames to encode come from decoding the shared file once, ahead of the timed loop, much
    // as Pillow saves the frames it has decoded.
    MemorySource src(EncodedFile());
    if (LoadImageFromSource(&pack, src, nullptr) != ORV_OK) state.SkipWithError("decoding failed");
    pack.gifExportData = &ex;
    for (auto _ : state) {
        CountingSink sink;
        if (SaveImageToSink(&pack, sink, nullptr) != ORV_OK) state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(sink.Tell());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

// Pillow decodes every frame (keeping palette frames as they are, as we do) or writes them
// all back; it prints the best of `repeats` timings in seconds (two here, one interpreter).
constexpr const char* kPillow = R"(
import sys, time, io
from PIL import Image, ImageSequence, GifImagePlugin
GifImagePlugin.LOADING_STRATEGY = GifImagePlugin.LoadingStrategy.RGB_AFTER_DIFFERENT_PALETTE_ONLY
path, what, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3])
def decode():
    im = Image.open(path)
    return [f.copy() for f in ImageSequence.Iterator(im)]
frames = decode()
best = 1e9
for _ in range(repeats):
    t = time.perf_counter()
    if what == 'decode':
        decode()
    else:
        frames[0].save(io.BytesIO(), 'GIF', save_all=True, append_images=frames[1:], duration=40,
                       loop=0, optimize=False)
    best = min(best, time.perf_counter() - t)
print(len(frames), best)
)";

void PillowRun(benchmark::State& state, const char* what) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so they must stay at the end of the name and
    // the string must be writable.
    std::string dir = (fs::temp_directory_path() / "animotra-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    fs::path gif = fs::path(dir) / "anim.gif", script = fs::path(dir) / "pillow.py";
    {
        // Both files are closed before Python starts, since fclose writes out what is still
        // buffered.
        std::FILE* f = std::fopen(gif.c_str(), "wb");
        std::fwrite(EncodedFile().data(), 1, EncodedFile().size(), f);
        std::fclose(f);
        f = std::fopen(script.c_str(), "w");
        std::fputs(kPillow, f);
        std::fclose(f);
    }
    for (auto _ : state) {
        // The -I switch isolates Python from environment variables and the user's own packages.
        // The closing 2 is the script's repeat count.
        std::string cmd =
            "/usr/bin/python3 -I '" + script.string() + "' '" + gif.string() + "' " + what + " 2";
        std::FILE* p = popen(cmd.c_str(), "r");
        int frames = 0;
        double seconds = -1;
        // The script prints one line such as "200 0.85"; both numbers must be read and the count
        // must be 200 for the timing to be used.
        if (!p || std::fscanf(p, "%d %lf", &frames, &seconds) != 2 || frames != kFrames) {
            if (p) pclose(p);
            state.SkipWithError("Pillow did not run");
            break;
        }
        pclose(p);
        // Only the seconds the script measured count as the iteration's time, so starting Python
        // and its first, untimed decode stay out.
        state.SetIterationTime(seconds);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
    // A failed run also gets here, as the loop is left by break and not by return.
    fs::remove_all(dir);
}

void BM_PillowGifDecode(benchmark::State& state) {
    PillowRun(state, "decode");
}
void BM_PillowGifEncode(benchmark::State& state) {
    PillowRun(state, "encode");
}

BENCHMARK(BM_GifDecode)->Unit(benchmark::kMillisecond);
// One iteration is one Python process; the repeats happen inside the script.
BENCHMARK(BM_PillowGifDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GifEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowGifEncode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace animotra
