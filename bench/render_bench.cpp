// Rendering costs of the common shape work: a filled, stroked, gradient ellipse of 400 x 300
// and the blurred drop shadow of its picture. The copy of the same number of pixels is the
// baseline the figures are read against.
#include <benchmark/benchmark.h>

#include <cstring>

#include "model/shape.h"
#include "raster/shadow.h"

namespace animotra {
namespace {

CEllipseShape BenchEllipse() {
    CEllipseShape e;
    e.m_dRadiusX = 200;
    e.m_dRadiusY = 150;
    e.m_dLineWidth = 6;
    e.m_bFilled = true;
    e.m_FillMode = {RGB(20, 40, 160), RGB(250, 200, 40), 5, 0};  // gradient from the edges
    e.SetAngle(20);
    return e;
}

void BM_CopyBaseline(benchmark::State& state) {
    ImagePtr a = CreateSolidDIB(400, 300, 0, 255), b = CreateSolidDIB(400, 300, 0, 0);
    for (auto _ : state) {
        std::memcpy(DibGetBits(b.get()), DibGetBits(a.get()), size_t(DibStride(a.get())) * 300);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBaseline);

void BM_GradientEllipse(benchmark::State& state) {
    CEllipseShape e = BenchEllipse();
    for (auto _ : state) {
        ImagePtr img = e.Render();
        benchmark::DoNotOptimize(img.get());
    }
}
BENCHMARK(BM_GradientEllipse)->Unit(benchmark::kMicrosecond);

void BM_DropShadowBlur10(benchmark::State& state) {
    CEllipseShape e = BenchEllipse();
    ImagePtr img = e.Render();
    for (auto _ : state) {
        ImagePtr s = MakeDropShadow(img.get(), 0x202020, 1.0, 10);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_DropShadowBlur10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace animotra
