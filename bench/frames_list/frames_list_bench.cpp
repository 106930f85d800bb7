// The frames list with a long animation: opening a GIF of many 640x480 frames through the
// program's own open road, then scrolling the list from the first row to the last, once with
// every thumbnail rendered on the way and once from the cache. The figure that matters is the
// time per painted row. ANIMOTRA_BENCH_FRAMES sets the frame count (500 by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "base/settings.h"
#include "gui/app/animation_view_bar.h"
#include "gui/app/animotra_app.h"
#include "gui/app/document_shell.h"
#include "gui/app/frames_list_view.h"
#include "gui/app/main_frame.h"
#include "gui/app/preview_page.h"
#include "model/frame_object.h"

namespace animotra::gui {
namespace {

int FrameCount() {
    const char* n = std::getenv("ANIMOTRA_BENCH_FRAMES");
    return n ? std::max(2, std::atoi(n)) : 500;
}

// A grey backdrop with a square travelling over it, one frame per step.
void MakeTravel(CAnimation& a, int frames) {
    a.m_nWidth = 640;
    a.m_nHeight = 480;
    a.m_nGifVersion = 2;
    RefPtr<CFrameObject> back(new CFrameObject(0));
    back->SetImage(CreateSolidDIB(640, 480, RGB(200, 200, 190), 255));
    RefPtr<CFrameObject> square(new CFrameObject(0));
    square->SetImage(CreateSolidDIB(60, 60, RGB(200, 40, 40), 255));
    a.m_objects.AddTail(back.get());
    a.m_objects.AddTail(square.get());
    for (int k = 0; k < frames; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10)));
        for (CFrameObject* o : {back.get(), square.get()}) {
            auto* p = new CObjectInstance;
            p->SetObject(o);
            p->m_bVisible = true;
            if (o == square.get()) {
                p->m_nLeft = (k * 7) % 580;
                p->m_nTop = (k * 3) % 420;
            }
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<CAnimotraApp> app;
    CFramesListView* list = nullptr;
    double openSeconds = 0;
    World() {
        AppSettings() = CSettings();
        const QString gif = dir.filePath("travel.gif");
        {
            CAnimation a;
            MakeTravel(a, FrameCount());
            if (!WritePreviewGif(a, gif.toStdString())) std::abort();
        }
        app = std::make_unique<CAnimotraApp>();
        StartOptions opt;
        opt.settingsFile = dir.filePath("settings.ini");
        opt.registerDesktopFiles = false;
        opt.showMaximized = false;
        if (!app->InitInstance({}, opt)) std::abort();
        app->MainFrame()->resize(1024, 900);
        app->MainFrame()->show();
        QElapsedTimer t;
        t.start();
        if (!app->DocumentShell()->OpenDocument(gif)) std::abort();
        openSeconds = t.nsecsElapsed() * 1e-9;
        list = app->MainFrame()->AnimationViewBar()->FramesList();
        QApplication::processEvents();
    }
    // One pass from the top row to the bottom, a page at a time; the rows painted.
    int64_t Scroll() {
        QScrollBar* bar = list->verticalScrollBar();
        list->ResetPaintRecord();
        bar->setValue(0);
        for (;;) {
            list->viewport()->repaint();
            if (bar->value() >= bar->maximum()) break;
            bar->setValue(bar->value() + list->viewport()->height());
        }
        return int64_t(list->PaintedRows().size());
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

void BM_OpenGif(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(w.openSeconds);
    state.counters["frames"] = FrameCount();
    state.counters["open_s"] = w.openSeconds;
}

void ScrollBench(benchmark::State& state, bool cached) {
    World& w = TheWorld();
    if (cached) w.Scroll();  // every thumbnail in the cache before timing
    int64_t rows = 0, rendered = 0;
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            w.list->InvalidateAll();
            state.ResumeTiming();
        }
        rows += w.Scroll();
        rendered += w.list->ThumbnailsRendered();
    }
    state.counters["rows"] = benchmark::Counter(double(rows));
    state.counters["thumbnails_rendered"] = benchmark::Counter(double(rendered));
    state.counters["per_row"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScrollCached(benchmark::State& state) {
    ScrollBench(state, true);
}
void BM_ScrollRendering(benchmark::State& state) {
    ScrollBench(state, false);
}

BENCHMARK(BM_OpenGif)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollRendering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollCached)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra::gui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
