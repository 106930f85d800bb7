// Builds the optimiser's fixture animations at about 320 pixels across and either writes their
// composed frames as PNG files (the input of the peer tools in bench/gif_peers.sh) or exports
// one of them as a GIF with our optimiser, timing the export.
//
//   animotra_gif_bench frames DIR [large]
//                                      every fixture's frames: DIR/NAME/src_NNN.png and
//                                      DIR/NAME/delays (one delay in 1/100 s per line), and the
//                                      fixture names in DIR/fixtures; with large also a screen
//                                      recording of 500 frames of 1280 by 720
//   animotra_gif_bench export-frames DIR OUT [nodither]
//                                      the frames DIR/src_NNN.png with DIR/delays read as an
//                                      import of pictures leaves them (one whole picture per
//                                      frame, the animation's default options) and exported
//                                      into OUT; prints bytes and the export time in ms
//   animotra_gif_bench export NAME OUT [nodither]
//                                      one fixture through the optimiser into OUT; prints the
//                                      file's bytes and the export time in milliseconds;
//                                      nodither sets the animation's dither amount to 0
//   animotra_gif_bench stages NAME     the export of one fixture step by step, with each step's
//                                      time: where the time goes
//   animotra_gif_bench palette NAME    the colour reduction of one fixture step by step, and
//                                      the error of its palette without dithering
//   animotra_gif_bench recording|travel W H FRAMES save|estimate [global]
//                                      a screen recording (or a square travelling over a
//                                      photograph-like backdrop) of FRAMES frames of W by H saved
//                                      as a GIF (save) or run through the Optimize page's estimate
//                                      (estimate, on the animation itself, no snapshot copy);
//                                      prints the time, megapixels a second, the document's
//                                      pixel bytes and the process's peak memory above what it
//                                      held once the document was built; global: one colour
//                                      table for all frames (else a table per frame)
//   animotra_gif_bench cancel W H FRAMES
//                                      the Optimize page's run over a screen recording, cancelled
//                                      once a quarter and once three quarters of its frames are
//                                      done: how long after the cancel the run returns
//   animotra_gif_bench smoke           every fixture at its small test size exported into a
//                                      temporary folder, checking that each file has the size
//                                      the optimiser estimated (a quick check that all works)
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/optimize/gif_fixtures.h"
#include "imageio/image_io.h"
#include "model/anim_frame.h"
#include "model/animation.h"
#include "model/frame_object.h"
#include "optimize/gif_export.h"
#include "optimize/optimize_run.h"
#include "optimize/optimized_frame_list.h"
#include "raster/quantizer.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;
using test::GifFixture;
using test::kGifFixtures;

constexpr int kTargetWidth = 320;

bool IsLarge(const GifFixture& fx);

// The fixture at the smallest scale that makes it at least kTargetWidth pixels across.
// Small: the test size.
void BuildFixture(const GifFixture& fx, CAnimation& anim, bool small = false) {
    int scale = 1;
    if (!small && !IsLarge(fx)) {
        CAnimation probe;
        fx.build(probe, 1);
        const int width = std::max(1, probe.m_nWidth);
        scale = std::max(1, (kTargetWidth + width - 1) / width);
    }
    fx.build(anim, scale);
    anim.m_bOldBrowser = fx.oldBrowser;
}

// Fixtures too large for the tests, built at their own size.
void Recording720p(CAnimation& a, int) {
    test::ScreenRecordingFrames(a, 1280, 720, 500);
}
constexpr GifFixture kLargeFixtures[] = {{"recording_720p", Recording720p, true}};

const GifFixture* FindFixture(const std::string& name) {
    for (const GifFixture& fx : kGifFixtures)
        if (name == fx.name) return &fx;
    for (const GifFixture& fx : kLargeFixtures)
        if (name == fx.name) return &fx;
    return nullptr;
}

bool IsLarge(const GifFixture& fx) {
    for (const GifFixture& l : kLargeFixtures)
        if (&l == &fx) return true;
    return false;
}

bool WritePng(const Image* rgba, const fs::path& path) {
    COrvImageInfoPack pack;
    pack.format = kFormatPNG;
    pack.path = path;
    pack.borrowedImage = rgba;
    pack.width = DibWidth(rgba);
    pack.height = DibHeight(rgba);
    pack.frameCount = 1;
    return SaveImage(&pack, nullptr) == ORV_OK;
}

bool WriteFixtureFrames(const GifFixture& fx, const fs::path& dir, std::ofstream& list) {
    CAnimation anim;
    BuildFixture(fx, anim);
    const fs::path sub = dir / fx.name;
    fs::create_directories(sub);
    std::ofstream delays(sub / "delays");
    for (int i = 0; i < anim.GetFrameCount(); ++i) {
        const CAnimFrame* f = anim.GetFrame(i);
        ImagePtr rgba = f->RenderToDib(anim.m_nWidth, anim.m_nHeight);
        char name[32];
        std::snprintf(name, sizeof name, "src_%03d.png", i);
        if (!rgba || !WritePng(rgba.get(), sub / name)) {
            std::fprintf(stderr, "%s: cannot write %s\n", fx.name, name);
            return false;
        }
        delays << f->m_nDelay << '\n';
    }
    list << fx.name << ' ' << anim.m_nWidth << ' ' << anim.m_nHeight << ' ' << anim.GetFrameCount()
         << (IsLarge(fx) ? " large" : " small") << '\n';
    return true;
}

int WriteFrames(const fs::path& dir, bool large) {
    fs::create_directories(dir);
    std::ofstream list(dir / "fixtures");
    for (const GifFixture& fx : kGifFixtures)
        if (!WriteFixtureFrames(fx, dir, list)) return 1;
    if (large)
        for (const GifFixture& fx : kLargeFixtures)
            if (!WriteFixtureFrames(fx, dir, list)) return 1;
    return 0;
}

// The GIF of an animation through the optimiser and our writer, timed from the start of the
// export to the closed file: false when the optimiser or the writer failed.
bool ExportAnimation(CAnimation& anim, const fs::path& out, uint64_t& bytes, uint64_t& estimate,
                     double& ms) {
    const auto start = std::chrono::steady_clock::now();
    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    pack.format = kFormatGIF;
    pack.path = out;
    if (!BuildGifExportData(anim, pack, gifData, nullptr)) return false;
    estimate = CCalcuGifModule::CalcuGifImgLength(&pack, nullptr);
    if (SaveImage(&pack, nullptr) != ORV_OK) return false;
    ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bytes = fs::file_size(out);
    return true;
}

// Our export of one fixture.
bool Export(const GifFixture& fx, bool small, bool noDither, const fs::path& out, uint64_t& bytes,
            uint64_t& estimate, double& ms) {
    CAnimation anim;
    BuildFixture(fx, anim, small);
    if (noDither) anim.m_nDitherAmount = 0;
    return ExportAnimation(anim, out, bytes, estimate, ms);
}

// Frames read from PNG files, one whole picture per frame.
int ExportFrames(const fs::path& dir, const fs::path& out, bool noDither) {
    std::ifstream delays(dir / "delays");
    CAnimation anim;
    std::vector<uint16_t> frameDelays;
    std::vector<ImagePtr> pictures;
    int delay = 0;
    for (int i = 0; delays >> delay; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "src_%03d.png", i);
        COrvImageInfoPack pack;
        pack.format = kFormatPNG;
        pack.path = dir / name;
        if (LoadImageA(&pack, nullptr) != ORV_OK || !pack.image || pack.image->biBitCount != 32) {
            std::fprintf(stderr, "%s: cannot read a 32-bit picture\n", pack.path.c_str());
            return 1;
        }
        if (i == 0)
            test::InitAnimation(anim, DibWidth(pack.image.get()), DibHeight(pack.image.get()));
        frameDelays.push_back(uint16_t(delay));
        pictures.push_back(std::move(pack.image));
    }
    test::AddPictureFrames(anim, frameDelays, std::move(pictures));
    if (anim.GetFrameCount() == 0) {
        std::fprintf(stderr, "no frames in %s\n", dir.c_str());
        return 1;
    }
    if (noDither) anim.m_nDitherAmount = 0;
    uint64_t bytes = 0, estimate = 0;
    double ms = 0;
    if (!ExportAnimation(anim, out, bytes, estimate, ms)) {
        std::fprintf(stderr, "%s: export failed\n", dir.c_str());
        return 1;
    }
    std::printf("%llu %.2f\n", static_cast<unsigned long long>(bytes), ms);
    return 0;
}

int ExportOne(const std::string& name, const fs::path& out, bool noDither) {
    const GifFixture* fx = FindFixture(name);
    if (!fx) {
        std::fprintf(stderr, "no fixture named %s\n", name.c_str());
        return 2;
    }
    uint64_t bytes = 0, estimate = 0;
    double ms = 0;
    if (!Export(*fx, false, noDither, out, bytes, estimate, ms)) {
        std::fprintf(stderr, "%s: export failed\n", name.c_str());
        return 1;
    }
    std::printf("%llu %.2f\n", static_cast<unsigned long long>(bytes), ms);
    return 0;
}

// CPU time of this thread in ms since t, and t moved on: steadier than wall time on a shared
// machine.
double CpuMsSince(double& t) {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    const double now = ts.tv_sec * 1e3 + ts.tv_nsec / 1e6, ms = now - t;
    t = now;
    return ms;
}

double MsSince(std::chrono::steady_clock::time_point& t) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// The fixture of that name at its benchmark size; false, with a message, when there is none.
bool BuildNamed(const std::string& name, CAnimation& anim) {
    const GifFixture* fx = FindFixture(name);
    if (!fx) {
        std::fprintf(stderr, "no fixture named %s\n", name.c_str());
        return false;
    }
    BuildFixture(*fx, anim);
    return true;
}

// The steps BuildGifExportData takes, timed one by one.
int Stages(const std::string& name) {
    CAnimation anim;
    if (!BuildNamed(name, anim)) return 2;
    auto t = std::chrono::steady_clock::now();
    COptimizedFrameList list;
    if (!list.Build(anim, nullptr)) return 1;
    std::printf("compose and crop   %9.2f ms\n", MsSince(t));
    if (!list.Quantize(anim.m_nColorCount, anim.m_nDitherMethod, anim.m_nDitherAmount, nullptr))
        return 1;
    std::printf("palette and dither %9.2f ms\n", MsSince(t));
    const size_t before = list.entries.size();
    if (before >= 2) list.MergeDuplicates(nullptr);
    std::printf("merge repeats      %9.2f ms (%zu of %zu entries left)\n", MsSince(t),
                list.entries.size(), before);
    if (list.entries.size() >= 2) list.OptimizeDisposal(anim.m_bOldBrowser, nullptr);
    std::printf("disposal choice    %9.2f ms\n", MsSince(t));
    COrvImageInfoPack pack;
    COrvGifExportData gifData;
    pack.format = kFormatGIF;
    pack.path =
        fs::temp_directory_path() / ("animotra-gif-stages-" + std::to_string(::getpid()) + ".gif");
    list.FillGifExportData(anim, pack, gifData, true);
    const bool saved = SaveImage(&pack, nullptr) == ORV_OK;
    std::printf("write              %9.2f ms\n", MsSince(t));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory        %9.1f MB\n", usage.ru_maxrss / 1024.0);
    fs::remove(pack.path);
    return saved ? 0 : 1;
}

// The colour reduction of one fixture in its three steps, each timed in CPU time, and the mean
// squared error per channel of the palette alone (every pixel mapped to its nearest entry, no
// dither).
int PaletteSteps(const std::string& name) {
    CAnimation anim;
    if (!BuildNamed(name, anim)) return 2;
    COptimizedFrameList list;
    if (!list.Build(anim, nullptr)) return 1;
    double t = 0;
    CpuMsSince(t);
    COrvQColorQuantizer quantizer(255);
    for (COptimizedFrame& e : list.entries) e.PickColors(quantizer, nullptr);
    std::printf("count colours      %9.2f ms\n", CpuMsSince(t));
    if (!quantizer.FillPalette()) return 1;
    std::printf("choose palette     %9.2f ms (%d colours)\n", CpuMsSince(t), quantizer.m_nLeafs);
    double squared = 0, samples = 0;
    for (COptimizedFrame& e : list.entries) {
        ImagePtr out;
        if (!quantizer.DitherBitmap(e.image.get(), e.mask.get(), out, DitherMethod::None, 0))
            return 1;
        const RGBQUAD* pal = DibPalette(out.get());
        for (int y = 0; y < DibHeight(out.get()); ++y)
            for (int x = 0; x < DibWidth(out.get()); ++x) {
                if (e.mask && (DibRow(e.mask.get(), y)[x / 8] >> (7 - x % 8) & 1)) continue;
                const RGBQUAD& q = pal[DibRow(out.get(), y)[x]];
                const uint8_t* p = DibRow(e.image.get(), y) + x * 3;
                const int d[3] = {p[0] - q.rgbBlue, p[1] - q.rgbGreen, p[2] - q.rgbRed};
                squared += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                samples += 3;
            }
    }
    CpuMsSince(t);
    for (COptimizedFrame& e : list.entries) {
        ImagePtr out;
        if (!quantizer.DitherBitmap(e.image.get(), e.mask.get(), out, anim.m_nDitherMethod,
                                    anim.m_nDitherAmount, nullptr))
            return 1;
    }
    std::printf("dither             %9.2f ms\n", CpuMsSince(t));
    std::printf("palette MSE        %9.3f\n", samples ? squared / samples : 0.0);
    return 0;
}

// Resident bytes of this process now.
uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

// A square travelling over a photograph-like backdrop: one backdrop object and one square,
// both placed in every frame.
void Travel(CAnimation& a, int w, int h, int frames) {
    test::InitAnimation(a, w, h);
    CFrameObject* back = test::AddObject(a, test::Picture(w, h, [w, h](int x, int y) {
                                             return test::Bgra((x * 240 / w + y) & 255, y * 250 / h,
                                                               (x * y / 7) & 255);
                                         }));
    const int side = std::max(4, w / 8);
    CFrameObject* square = test::AddObject(
        a, test::Picture(side, side, [](int, int) { return test::Bgra(200, 40, 40); }));
    (void)back, (void)square;
    for (int k = 0; k < frames; ++k)
        test::AddFrame(a, 10, {{true, 0, 0}, {true, (k * 3) % (w - side), (k * 2) % (h - side)}});
}

int Recording(bool travel, int w, int h, int frames, const std::string& what, bool global) {
    auto anim = std::make_unique<CAnimation>();
    if (travel)
        Travel(*anim, w, h, frames);
    else
        test::ScreenRecordingFrames(*anim, w, h, frames);
    uint64_t document = 0;
    for (const CFrameObject* o : anim->m_objects)
        if (o->GetImage()) document += DibBlockSize(o->GetImage());
    const uint64_t held = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    uint64_t bytes = 0;
    if (what == "save") {
        COrvImageInfoPack pack;
        COrvGifExportData gifData;
        pack.format = kFormatGIF;
        pack.path = fs::temp_directory_path() /
                    ("animotra-gif-recording-" + std::to_string(::getpid()) + ".gif");
        CGifBuildOptions options;
        options.globalPalette = global;
        if (!BuildGifExportData(*anim, pack, gifData, nullptr, options) ||
            SaveImage(&pack, nullptr) != ORV_OK)
            return 1;
        bytes = fs::file_size(pack.path);
        fs::remove(pack.path);
    } else if (what == "estimate") {
        CGifBuildOptions options;
        options.globalPalette = global;
        auto r = RunOptimizer(std::move(anim), options);
        if (!r->ok) return 1;
        bytes = r->size;
    } else {
        return 2;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = double(usage.ru_maxrss) * 1024.0;
    std::printf(
        "%s %dx%dx%d: %llu bytes, %.0f ms, %.2f MP/s, document %.1f MB, peak %.1f MB, "
        "peak over the built document %.1f MB\n",
        what.c_str(), w, h, frames, static_cast<unsigned long long>(bytes), ms,
        double(w) * h * frames / (ms * 1e3), document / 1048576.0, peak / 1048576.0,
        (peak - double(held)) / 1048576.0);
    return 0;
}

int CancelLatency(int w, int h, int frames) {
    for (double at : {0.25, 0.75}) {
        auto anim = std::make_unique<CAnimation>();
        test::ScreenRecordingFrames(*anim, w, h, frames);
        std::atomic<bool> stop{false};
        std::atomic<int> done{0}, total{1};
        CGifBuildOptions options;
        options.framesDone = [&](int d, int t) {
            done = d;
            total = t;
        };
        options.cancelled = [&] { return stop.load(); };
        // The result (and the animation it owns) is let go after the time is taken: freeing
        // the pictures is not part of stopping.
        std::unique_ptr<COptimizeRunResult> result;
        std::thread run([&] { result = RunOptimizer(std::move(anim), options); });
        while (done < int(at * total)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Some way into the frame after.
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
        const auto raised = std::chrono::steady_clock::now();
        stop = true;
        run.join();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - raised)
                .count();
        std::printf("cancel at %2.0f%% of %dx%dx%d: returned %.1f ms later, %s\n", at * 100, w, h,
                    frames, ms, result->ok ? "with a result" : "no result");
    }
    return 0;
}

int Smoke() {
    const fs::path dir =
        fs::temp_directory_path() / ("animotra-gif-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int failures = 0;
    for (const GifFixture& fx : kGifFixtures) {
        uint64_t bytes = 0, estimate = 0;
        double ms = 0;
        const bool ok =
            Export(fx, true, false, dir / (std::string(fx.name) + ".gif"), bytes, estimate, ms);
        if (!ok || bytes != estimate) ++failures;
        std::printf("%-22s %8llu bytes %8.2f ms%s\n", fx.name,
                    static_cast<unsigned long long>(bytes), ms,
                    !ok                 ? "  FAILED"
                    : bytes != estimate ? "  SIZE ESTIMATE DIFFERS"
                                        : "");
    }
    fs::remove_all(dir);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace animotra

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "recording" || mode == "travel") && (argc == 6 || argc == 7))
        return animotra::Recording(mode == "travel", std::atoi(argv[2]), std::atoi(argv[3]),
                                   std::atoi(argv[4]), argv[5],
                                   argc == 7 && std::string(argv[6]) == "global");
    if (mode == "cancel" && argc == 5)
        return animotra::CancelLatency(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "frames" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "large")))
        return animotra::WriteFrames(argv[2], argc == 4);
    if (mode == "export-frames" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "nodither")))
        return animotra::ExportFrames(argv[2], argv[3], argc == 5);
    if (mode == "export" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "nodither")))
        return animotra::ExportOne(argv[2], argv[3], argc == 5);
    if (mode == "stages" && argc == 3) return animotra::Stages(argv[2]);
    if (mode == "palette" && argc == 3) return animotra::PaletteSteps(argv[2]);
    if (mode == "smoke" && argc == 2) return animotra::Smoke();
    std::fprintf(stderr,
                 "usage: %s frames DIR [large] | export NAME OUT.gif [nodither] |\n"
                 "  export-frames DIR OUT.gif [nodither] | stages NAME | palette NAME | smoke |\n"
                 "  recording|travel W H FRAMES save|estimate [global] | cancel W H FRAMES\n"
                 "(the comparison with other tools is bench/gif_peers.sh)\n",
                 argv[0]);
    return 2;
}
