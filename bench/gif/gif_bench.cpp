// Builds the optimiser's fixture animations at about 320 pixels across and either writes their
// composed frames as PNG files (the input of the peer tools in bench/gif_peers.sh) or exports
// one of them as a GIF with our optimiser, timing the export.
//
//   animotra_gif_bench frames DIR      every fixture's frames: DIR/NAME/src_NNN.png and
//                                      DIR/NAME/delays (one delay in 1/100 s per line), and the
//                                      fixture names in DIR/fixtures
//   animotra_gif_bench export NAME OUT [nodither]
//                                      one fixture through the optimiser into OUT; prints the
//                                      file's bytes and the export time in milliseconds;
//                                      nodither sets the animation's dither amount to 0
//   animotra_gif_bench stages NAME     the export of one fixture step by step, with each step's
//                                      time: where the time goes
//   animotra_gif_bench smoke           every fixture at its small test size exported into a
//                                      temporary folder, checking that each file has the size
//                                      the optimiser estimated (a quick check that all works)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/optimize/gif_fixtures.h"
#include "imageio/image_io.h"
#include "model/anim_frame.h"
#include "model/animation.h"
#include "optimize/gif_export.h"
#include "optimize/optimized_frame_list.h"

namespace animotra {
namespace {

namespace fs = std::filesystem;
using test::GifFixture;
using test::kGifFixtures;

constexpr int kTargetWidth = 320;

// The fixture at the smallest scale that makes it at least kTargetWidth pixels across.
// Small: the test size.
void BuildFixture(const GifFixture& fx, CAnimation& anim, bool small = false) {
    int scale = 1;
    if (!small) {
        CAnimation probe;
        fx.build(probe, 1);
        const int width = std::max(1, probe.m_nWidth);
        scale = std::max(1, (kTargetWidth + width - 1) / width);
    }
    fx.build(anim, scale);
    anim.m_bOldBrowser = fx.oldBrowser;
}

const GifFixture* FindFixture(const std::string& name) {
    for (const GifFixture& fx : kGifFixtures)
        if (name == fx.name) return &fx;
    return nullptr;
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

int WriteFrames(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream list(dir / "fixtures");
    for (const GifFixture& fx : kGifFixtures) {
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
                return 1;
            }
            delays << f->m_nDelay << '\n';
        }
        list << fx.name << ' ' << anim.m_nWidth << ' ' << anim.m_nHeight << ' '
             << anim.GetFrameCount() << '\n';
    }
    return 0;
}

// Our export of one fixture: false when the optimiser or the writer failed.
bool Export(const GifFixture& fx, bool small, bool noDither, const fs::path& out, uint64_t& bytes,
            uint64_t& estimate, double& ms) {
    CAnimation anim;
    BuildFixture(fx, anim, small);
    if (noDither) anim.m_nDitherAmount = 0;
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

double MsSince(std::chrono::steady_clock::time_point& t) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - t).count();
    t = now;
    return ms;
}

// The steps BuildGifExportData takes, timed one by one.
int Stages(const std::string& name) {
    const GifFixture* fx = FindFixture(name);
    if (!fx) {
        std::fprintf(stderr, "no fixture named %s\n", name.c_str());
        return 2;
    }
    CAnimation anim;
    BuildFixture(*fx, anim);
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
    fs::remove(pack.path);
    return saved ? 0 : 1;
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
    if (mode == "frames" && argc == 3) return animotra::WriteFrames(argv[2]);
    if (mode == "export" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "nodither")))
        return animotra::ExportOne(argv[2], argv[3], argc == 5);
    if (mode == "stages" && argc == 3) return animotra::Stages(argv[2]);
    if (mode == "smoke" && argc == 2) return animotra::Smoke();
    std::fprintf(stderr,
                 "usage: %s frames DIR | export NAME OUT.gif [nodither] | stages NAME | smoke\n"
                 "(the comparison with other tools is bench/gif_peers.sh)\n",
                 argv[0]);
    return 2;
}
