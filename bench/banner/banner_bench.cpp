// The banner generator at its largest: a 200-character text at 72 points on a 468 x 60 banner,
// each strategy entering and leaving over the given frame count (300 + 300 by default). Each
// strategy runs in a child process, so the peak memory printed is that run's alone. A run the
// memory check refuses says so and takes no time.
//
//   animotra_banner_bench [frames] [area]   (area: cut the banner to 400 x 40 inside the canvas)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "effects/banner.h"
#include "model/text_shape.h"

using namespace animotra;

namespace {

int RunOne(int kind, int frames, bool area) {
    auto* shape = new CTextShape;
    CTextRun run;
    run.m_strFace = "DejaVu Sans";
    run.m_nSize = 72 * 20;
    std::u16string text;
    const char16_t* words = u"The quick brown fox jumps over the lazy dog. ";
    while (text.size() < 200) text += words;
    text.resize(200);
    run.SetText(text);
    CTextRunArray runs;
    runs.push_back(std::move(run));
    shape->SetRuns(runs);
    RefPtr<CFrameObject> object(new CFrameObject(kObjText));
    object->SetShape(shape);
    object->SetImage(shape->Render());
    if (!object->GetImage()) return 2;
    CBannerSettings s;
    s.textObject = object;
    s.nCanvasWidth = 468;
    s.nCanvasHeight = 60;
    s.area = area ? Rect{34, 10, 434, 50} : Rect{0, 0, 468, 60};
    s.textPos = {0, (60 - object->m_nHeight) / 2};
    s.bEnterOn = s.bExitOn = true;
    s.nEnterEffect = s.nExitEffect = kind;
    s.nEnterFrames = s.nExitFrames = frames;
    const uint64_t estimate = EstimateBannerBytes(s);
    CBannerFrameArray out;
    const auto t0 = std::chrono::steady_clock::now();
    const BannerResult r = GenerateBannerFrames(s, out, nullptr);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::set<const CFrameObject*> made;
    uint64_t held = 0;
    for (const CBannerFrame& f : out)
        for (const BannerLayer& l : f.m_layers)
            if (l.object && l.object != object && made.insert(l.object.get()).second)
                held += uint64_t(l.object->m_nWidth) * l.object->m_nHeight * 4;
    std::printf(
        "%-20s text %5d x %3d  %s  %9.1f ms  pictures %5zu  held %7.1f MiB  estimate %7.1f MiB",
        kBannerEffectNames[kind], object->m_nWidth, object->m_nHeight,
        r == kBannerDone       ? "done   "
        : r == kBannerTooLarge ? "REFUSED"
                               : "failed ",
        ms, made.size(), held / 1048576.0, estimate / 1048576.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : kBannerMaxFrames;
    const bool area = argc > 2 && std::strcmp(argv[2], "area") == 0;
    std::printf("200 characters at 72 points, %d + %d frames, %s\n", frames, frames,
                area ? "banner area 400 x 40" : "whole 468 x 60 canvas");
    int failures = 0;
    for (int kind = 0; kind < kBannerEffectCount; ++kind) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) _exit(RunOne(kind, frames, area));
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        failures += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        std::printf("  peak %7.1f MiB\n", use.ru_maxrss / 1024.0);
    }
    return failures == 0 ? 0 : 1;
}
