// The canvas tools' heavy paths, driven through the tools themselves over a canvas without a
// window: a pencil stroke of 500 points on a 1024 x 768 image object (the time of one stroke
// segment is the stroke's time over its 499 segments), and a magic-wand press on a 2000 x 2000
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "base/settings.h"
#include "document/animotra_doc.h"
#include "gui/canvas/canvas_tool.h"
#include "gui/canvas/transform_tracker.h"
#include "model/frame_object.h"
#include "raster/selection.h"

namespace animotra::gui {
namespace {

// The canvas at zoom 1, no scrolling, the image box at the origin.
class HeadlessCanvas : public ICanvasHost {
public:
    explicit HeadlessCanvas(CAnimotraDoc& doc) : m_doc(doc) {}
    CAnimotraDoc* Doc() const override { return &m_doc; }
    IDocObserver* Observer() override { return nullptr; }
    CAnimFrame* CurrentFrame() const override { return m_doc.GetFrame(0); }
    Point ScrollPosition() const override { return {}; }
    Point ImageOrigin() const override { return {}; }
    int Zoom() const override { return 1; }
    void SetCapture(bool) override {}
    void Invalidate() override {}
    void AutoScroll(Point) override {}
    CTransformTracker& Tracker() override { return m_tracker; }
    void AttachTracker(CObjectInstance*) override {}
    CObjectInstance* TrackedInstance() const override { return nullptr; }
    void BeginStroke(CObjectInstance* i) override { m_stroke.reset(i); }
    void EndStroke() override { m_stroke.reset(); }
    CObjectInstance* StrokeTarget() const override { return m_stroke.get(); }
    void ShowSelectionMenu(Point) override {}
    void ShowObjectMenu(Point) override {}
    void ShowMessage(int, const std::string&) override {}
    bool AskYesNo(const QString&) override { return false; }
    uint32_t ColorAtPoint(Point) const override { return 0; }
    const CanvasToolHooks& Hooks() const override { return m_hooks; }
    void ObjectSelectionChanged(CObjectInstance*) override {}

private:
    CAnimotraDoc& m_doc;
    CTransformTracker m_tracker;
    CanvasToolHooks m_hooks;
    RefPtr<CObjectInstance> m_stroke;
};

struct Scene {
    CSettings settings;
    CAnimotraDoc doc{nullptr, &settings};
    HeadlessCanvas canvas{doc};
    Scene(int w, int h, bool stripes) {
        settings.UndoMaxTimes = 1;
        doc.m_nWidth = w;
        doc.m_nHeight = h;
        RefPtr<CFrameObject> o(new CFrameObject(kObjImage));
        ImagePtr img = CreateSolidDIB(w, h, RGB(200, 40, 40), 255);
        if (stripes)  // a wand region with many edges: rings of two colours
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((int(std::hypot(x - w / 2, y - h / 2)) / 40) % 2)
                        DibPixel32(img.get(), x, y)[1] = 220;
        o->SetImage(std::move(img));
        doc.AddObject(o.get(), true);
        RefPtr<CAnimFrame> frame(new CAnimFrame(10));
        doc.AddFrame(frame.get());
        RefPtr<CObjectInstance> inst(new CObjectInstance);
        inst->SetObject(o.get());
        inst->m_bVisible = true;
        frame->m_instances.AddTail(inst.get());
        doc.m_selectedObjects.AddTail(o.get());
    }
};

ToolMouse Mouse(Point p, bool down) {
    return {p, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier};
}

void BM_PencilStroke500(benchmark::State& state) {
    Scene s(1024, 768, false);
    s.settings.PaintLineWidth = int(state.range(0));
    s.settings.AllowPaintTransparence = 0;
    s.settings.LineOpacity = 64;
    std::unique_ptr<CCanvasTool> pencil = MakePaintTool(kToolPencil);
    // A wavy stroke across the picture, 500 points about 2 pixels apart.
    std::vector<Point> points;
    for (int i = 0; i < 500; ++i)
        points.push_back({100 + i * 8 / 5, 384 + int(150 * std::sin(i * 0.03))});
    double moves = 0;  // seconds spent in the 499 segment moves
    for (auto _ : state) {
        pencil->OnLButtonDown(s.canvas, Mouse(points[0], true));
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 1; i < points.size(); ++i)
            pencil->OnMouseMove(s.canvas, Mouse(points[i], true));
        moves += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pencil->OnLButtonUp(s.canvas, Mouse(points.back(), false));
    }
    // One mouse move renders and composites one segment: the figure the drawing feels.
    state.counters["segment_ms"] = moves * 1000 / (double(state.iterations()) * 499);
}
BENCHMARK(BM_PencilStroke500)->Arg(8)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_MagicWand2000(benchmark::State& state) {
    Scene s(2000, 2000, true);
    s.settings.ConnectedPixelsMagicWand = int(state.range(0));
    std::unique_ptr<CCanvasTool> wand = MakeSelectionTool(kToolMagicWand);
    for (auto _ : state) {
        s.doc.m_session.pixelSelection.reset();
        wand->OnLButtonDown(s.canvas, Mouse({1000, 1000}, true));
        wand->OnLButtonUp(s.canvas, Mouse({1000, 1000}, false));
        benchmark::DoNotOptimize(s.doc.m_session.pixelSelection.get());
    }
}
BENCHMARK(BM_MagicWand2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra::gui
