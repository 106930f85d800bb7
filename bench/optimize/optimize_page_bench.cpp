// The Optimize page while the user types a colour count over a 200-frame animation, in the real
// main window on the offscreen platform: the longest wait between ticks of a 5 ms timer while
// 2, 5 and 6 are typed and the optimiser runs, against the same measure over an idle event loop
// in the same process. The page is responsive when the two stay close (the goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/settings.h"
#include "gui/app/animotra_app.h"
#include "gui/app/animotra_view.h"
#include "gui/app/main_frame.h"
#include "gui/controls/integer_edit.h"
#include "gui/optimize/optimize_page.h"
#include "gui/optimize/optimize_runner.h"
#include "imageio/image_io.h"
#include "model/frame_object.h"
#include "optimize/gif_export.h"

namespace animotra::gui {
namespace {

// A photograph-like backdrop with a square travelling over it.
void MakeTravel(CAnimation& a, int frames) {
    a.m_nWidth = 160;
    a.m_nHeight = 120;
    a.m_nGifVersion = 2;
    RefPtr<CFrameObject> back(new CFrameObject(0));
    ImagePtr img = CreateSolidDIB(160, 120, RGB(200, 200, 190), 255);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Four bytes a pixel, of which the first three are overwritten and the fourth keeps
            // its 255. The first two channels are smooth ramps that reach 238 at most, while the
            // product in the third wraps at 256 and gives finer detail.
            uint8_t* p = DibRow(img.get(), y) + 4 * x;
            p[0] = uint8_t(x * 3 / 2), p[1] = uint8_t(y * 2), p[2] = uint8_t((x * y) & 255);
        }
    back->SetImage(std::move(img));
    RefPtr<CFrameObject> square(new CFrameObject(0));
    square->SetImage(CreateSolidDIB(20, 20, RGB(200, 40, 40), 255));
    // The animation holds just these two objects; every frame refers to them through its own
    // instances, so only the square's position differs between frames.
    for (CFrameObject* o : {back.get(), square.get()}) a.m_objects.AddTail(o);
    for (int k = 0; k < frames; ++k) {
        RefPtr<CAnimFrame> frame(new CAnimFrame(uint16_t(10)));
        for (CFrameObject* o : {back.get(), square.get()}) {
            auto* p = new CObjectInstance;
            p->SetObject(o);
            p->m_bVisible = true;
            // The remainders keep the 20 x 20 square inside the canvas: its left edge stays below
            // 140 and its top below 100. Frame 100 puts it at 300 % 140 = 20 and 200 % 100 = 0.
            if (o == square.get()) p->m_nLeft = (k * 3) % 140, p->m_nTop = (k * 2) % 100;
            frame->m_instances.AddTail(p);
        }
        a.AddFrame(frame.get());
    }
}

// The longest gap between 5 ms ticks while work() runs the event loop.
template <class Work>
qint64 LongestTickGap(Work work) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    // The timer fires only when this thread gets back to its event loop, so a handler that blocks
    // shows up as a long gap: ticks at 10 and 95 ms give 85.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(5);
    // Starts the first gap here, so that setting up the timer is not counted.
    last = clock.elapsed();
    work();
    return longest;
}

// Runs the event loop for ms milliseconds, or until done() holds. Without a done function it lasts
// the full time. The condition is tested before each round, so if it already holds no events are
// processed.
void RunFor(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_TypingColourCountOver200Frames(benchmark::State& state) {
    // Declared before the program object, so the folder with the GIF and the settings file
    // outlives it and is deleted afterwards.
    QTemporaryDir dir;
    const QString gif = dir.filePath("travel.gif");
    {
        CAnimation a;
        MakeTravel(a, 200);
        COrvImageInfoPack pack;
        COrvGifExportData gifData;
        pack.format = kFormatGIF;
        pack.path = gif.toStdString();
        if (!BuildGifExportData(a, pack, gifData, nullptr) || SaveImage(&pack, nullptr) != ORV_OK) {
            state.SkipWithError("could not write the animation");
            return;
        }
    }
    AppSettings() = CSettings();
    auto app = std::make_unique<CAnimotraApp>();
    StartOptions opt;
    opt.settingsFile = dir.filePath("settings.ini");
    opt.registerDesktopFiles = false;
    opt.showMaximized = false;
    if (!app->InitInstance({gif}, opt)) {
        state.SkipWithError("the program did not start");
        return;
    }
    CAnimotraView* view = app->MainFrame()->View();
    COptimizeFrameWnd* page = view->OptimizePage();
    view->ActivatePage(kModeOptimize);
    COptimizeRunner& runner = page->View()->Runner();
    // Waits up to a minute for the runner to finish, so that the idle measure does not begin
    // during a run.
    RunFor(60000, [&] { return !runner.Busy(); });
    auto* edit = page->findChild<CIntegerEdit*>(OptimizeControlName(IDC_COLOR_COUNT));
    // These keep the worst gap over all iterations, not an average.
    qint64 idle = 0, typing = 0;
    for (auto _ : state) {
        idle = std::max(idle, LongestTickGap([] { RunFor(600); }));
        typing = std::max(typing, LongestTickGap([&] {
                              edit->setFocus();
                              // With the old text selected the first key replaces it, so the field
                              // reads 2, then 25, then 256.
                              edit->selectAll();
                              for (const char* key : {"2", "5", "6"}) {
                                  QTest::keyClicks(edit, QString::fromLatin1(key));
                                  // The pause is 50 ms longer than the runner's debounce time,
                                  // which lets each of the three values start a run of its own
                                  // instead of only the last.
                                  RunFor(COptimizeRunner::kDebounceMs + 50);
                              }
                              // Still inside the measured work, so gaps while the last run
                              // finishes count too.
                              RunFor(60000, [&] { return !runner.Busy(); });
                          }));
    }
    state.counters["idle_gap_ms"] = double(idle);
    state.counters["typing_gap_ms"] = double(typing);
    // The runner's own total, with nothing taken off for runs started before the loop.
    state.counters["runs"] = runner.RunsStarted();
}
// The reported time includes the deliberate pauses; the counters carry the result.
BENCHMARK(BM_TypingColourCountOver200Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace animotra::gui

int main(int argc, char** argv) {
    // Widgets need the application object first. Qt also takes its own options, such as -platform,
    // out of argv before the benchmark library reads the rest.
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
