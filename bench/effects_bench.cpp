// Generation cost of every transition effect: the 20 pieces of a 20-frame entry on a 640 x 480
// photo, each made and trimmed as Add to Animation does. The counter per_piece is the figure to
// read (the goal is under 50 ms); the copy of one such picture is the baseline.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/effects/effect_fixtures.h"
#include "effects/effect_pieces.h"
#include "effects/transitions.h"

namespace animotra {
namespace {

constexpr int kW = 640, kH = 480, kPieces = 20;

void BM_EffectsCopyBaseline(benchmark::State& state) {
    ImagePtr a = test::PhotoImage(kW, kH), b = CreateTransparentDIB(kW, kH);
    for (auto _ : state) {
        std::memcpy(DibGetBits(b.get()), DibGetBits(a.get()), size_t(DibStride(a.get())) * kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EffectsCopyBaseline);

void BM_EffectPieces(benchmark::State& state) {
    CTransitionEffectSet effects;
    CTransitionEffect* e = effects.At(int(state.range(0)));
    state.SetLabel(e->GetName());
    RefPtr<CObjectInstance> base = test::PhotoInstance(kW, kH);
    for (auto _ : state) {
        for (int i = 0; i < kPieces; ++i) {
            RefPtr<CObjectInstance> piece = e->MakeFrame(*base, i, kPieces);
            TrimPiece(piece);
            benchmark::DoNotOptimize(piece.get());
        }
    }
    // A rate inverted is seconds per piece; the table prints it with its own unit (ms, us).
    state.counters["per_piece"] =
        benchmark::Counter(double(state.iterations()) * kPieces,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectPieces)
    ->DenseRange(0, kTransitionEffectCount - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace animotra
