// A long screen recording through the Optimize and Preview pages, in the real main window on the
// offscreen platform: for each page, the time from the switch until the page shows its result,
// the peak resident memory meanwhile above the memory held once the animation is open, and the
// longest wait between ticks of a 1 ms timer on the interface thread.
//
//   animotra_long_recording_bench [frames [width [height]]]   (default 500 1280 720)
//
// The animation is made in memory the way an opened GIF is: one full-canvas picture per frame.
// It looks like a recorded desktop: a still backdrop with window frames and lines of text, a
// line being typed, a clock and a mouse pointer moving; most of each frame repeats the last.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/document_shell.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "gui/optimize/optimize_page.h"
#include "gui/optimize/optimize_runner.h"
#include "model/frame_object.h"

namespace animotra::gui {
namespace {

uint64_t StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::stoull(line.substr(n + 1));
    return 0;
}

// Starts counting the peak resident memory afresh from now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Put(Image* img, int x, int y, uint32_t bgr) {
    uint8_t* p = DibPixel32(img, x, y);
    p[0] = uint8_t(bgr), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr >> 16), p[3] = 255;
}

void Fill(Image* img, int l, int t, int r, int b, uint32_t bgr) {
    const int w = DibWidth(img), h = DibHeight(img);
    for (int y = std::max(t, 0); y < std::min(b, h); ++y)
        for (int x = std::max(l, 0); x < std::min(r, w); ++x) Put(img, x, y, bgr);
}

// Glyph-like marks: short dark strokes of a pseudo-random pattern in a text line's cell grid.
void Text(Image* img, int x, int y, int chars, uint32_t seed) {
    for (int c = 0; c < chars; ++c) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 28) == 0) continue;  // a space
        for (int k = 0; k < 5; ++k) {
            const uint32_t bits = seed >> (k * 5);
            Fill(img, x + c * 7 + int(bits % 5), y + int((bits >> 3) % 9),
                 x + c * 7 + int(bits % 5) + 1, y + int((bits >> 3) % 9) + 3, 0x202020);
        }
    }
}

ImagePtr Backdrop(int w, int h) {
    ImagePtr img = DibCreate(w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(img.get(), x, y, 0x804020 + uint32_t((y * 64) / h));
    const struct {
        double l, t, r, b;
    } windows[] = {{0.05, 0.05, 0.6, 0.7}, {0.45, 0.3, 0.95, 0.92}};
    uint32_t seed = 7;
    for (const auto& win : windows) {
        const int l = int(win.l * w), t = int(win.t * h), r = int(win.r * w), b = int(win.b * h);
        Fill(img.get(), l, t, r, b, 0xF0F0F0);
        Fill(img.get(), l, t, r, t + 22, 0xA06030);
        for (int y = t + 30; y + 14 < b; y += 16)
            Text(img.get(), l + 8, y, (r - l - 16) / 7, seed++);
    }
    Fill(img.get(), 0, h - 30, w, h, 0x303030);
    return img;
}

void MakeRecording(CAnimation& a, int frames, int w, int h) {
    a.m_nWidth = w;
    a.m_nHeight = h;
    a.m_nGifVersion = 2;
    const ImagePtr back = Backdrop(w, h);
    const int lineX = int(0.47 * w) + 8, lineY = int(0.92 * h) - 40;
    for (int k = 0; k < frames; ++k) {
        ImagePtr img = DibCopy(back.get());
        // The line being typed grows by a character every other frame.
        Text(img.get(), lineX, lineY, std::min((k / 2) % 60, (int(0.95 * w) - lineX) / 7), 99);
        // The clock in the task bar changes every 25 frames.
        Text(img.get(), w - 60, h - 22, 5, uint32_t(k / 25));
        // The pointer wanders.
        const int px = (k * 13) % (w - 12), py = (k * 7) % (h - 20);
        for (int y = 0; y < 16; ++y)
            Fill(img.get(), px, py + y, px + y * 2 / 3 + 1, py + y + 1, 0xFFFFFF);
        RefPtr<CFrameObject> object(new CFrameObject(0));
        object->SetImage(std::move(img));
        a.m_objects.AddTail(object.get());
        RefPtr<CAnimFrame> frame(new CAnimFrame(10));
        auto* p = new CObjectInstance;
        p->SetObject(object.get());
        p->m_bVisible = true;
        frame->m_instances.AddTail(p);
        a.AddFrame(frame.get());
    }
}

struct Measure {
    double seconds = 0;
    qint64 longestGapMs = 0;
    uint64_t peakAboveKb = 0;
};

// Runs the event loop with a 1 ms timer ticking until done() or the time is up.
Measure Watch(const std::function<void()>& start, const std::function<bool()>& done,
              uint64_t baseKb) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    ResetPeak();
    last = clock.elapsed();
    start();
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    while (!done() && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Measure m;
    m.seconds = clock.elapsed() / 1000.0;
    m.longestGapMs = longest;
    const uint64_t peak = StatusKb("VmHWM:");
    m.peakAboveKb = peak > baseKb ? peak - baseKb : 0;
    return m;
}

int Run(int frames, int w, int h) {
    QTemporaryDir dir;
    AppSettings() = CSettings();
    auto app = std::make_unique<CAnimotraApp>();
    StartOptions opt;
    opt.settingsFile = dir.filePath("settings.ini");
    opt.registerDesktopFiles = false;
    opt.showMaximized = false;
    if (!app->InitInstance({}, opt)) return 2;
    CDocumentShell* shell = app->DocumentShell();
    CAnimotraDoc& doc = shell->Doc();
    while (doc.GetFrameCount() > 0) doc.RemoveFrameAt(0);
    MakeRecording(doc, frames, w, h);
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, HINT_FRAMES_CHANGED, doc.GetFrame(0));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const uint64_t docKb = uint64_t(frames) * w * h * 4 / 1024;
    const uint64_t baseKb = StatusKb("VmRSS:");
    std::printf("document: %d frames of %d x %d, pixels %.1f MB, resident %.1f MB\n", frames, w, h,
                docKb / 1024.0, baseKb / 1024.0);

    CAnimotraView* view = app->MainFrame()->View();
    COptimizeView* optimize = view->OptimizePage()->View();
    const Measure o =
        Watch([&] { view->ActivatePage(kModeOptimize); },
              [&] { return optimize->Result() != nullptr && !optimize->Runner().Busy(); }, baseKb);
    std::printf(
        "optimize: %.2f s until \"%s\", longest stall %lld ms, peak %.1f MB above the open "
        "document (%.1f%% of its pixels)\n",
        o.seconds, optimize->OptimizedSizeText().toUtf8().constData(), (long long)o.longestGapMs,
        o.peakAboveKb / 1024.0, 100.0 * o.peakAboveKb / docKb);
    const bool optimized = optimize->Result() != nullptr;

    CPreviewGIFView* preview = view->PreviewPage();
    const auto played = [&] {
        return !preview->IsWriting() && !preview->IsEmpty() &&
               !(shell->PreviewWriter() && shell->PreviewWriter()->Busy());
    };
    const auto report = [&](const char* what, const Measure& m) {
        std::printf(
            "%s: %.2f s until it plays, longest stall %lld ms, peak %.1f MB above the "
            "open document (%.1f%% of its pixels)\n",
            what, m.seconds, (long long)m.longestGapMs, m.peakAboveKb / 1024.0,
            100.0 * m.peakAboveKb / docKb);
    };
    // Straight from the Optimize page: the file its run made, where the program has one.
    report("preview after optimize",
           Watch([&] { view->ActivatePage(kModePreview); }, played, baseKb));
    // After an output option changed on the way: the page writes a file of its own.
    view->ActivatePage(kModeEdit);
    doc.m_nColorCount = 255;
    report("preview writing its own file",
           Watch([&] { view->ActivatePage(kModePreview); }, played, baseKb));
    const bool shown = optimized && !preview->IsEmpty();
    view->ActivatePage(kModeEdit);
    doc.SetModifiedFlag(false);
    return shown ? 0 : 1;
}

}  // namespace
}  // namespace animotra::gui

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
    const int w = argc > 2 ? std::atoi(argv[2]) : 1280;
    const int h = argc > 3 ? std::atoi(argv[3]) : 720;
    if (frames < 1 || w < 64 || h < 64) return 2;
    return animotra::gui::Run(frames, w, h);
}
