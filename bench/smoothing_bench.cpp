// Fractional-octave smoothing of one spectrum by bin index (the engine runs it on every block).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/fractional_octave.h"

namespace {

void BM_SmoothBinsFractionalOctave(benchmark::State& state) {
    const int n = int(state.range(0));
    const double x = double(state.range(1));
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> u(-12, 0);
    std::vector<float> src(static_cast<size_t>(n)), dst(src.size());
    for (auto& v : src)
        v = float(std::pow(10.0, u(gen)));
    for (auto _ : state) {
        SmoothBinsFractionalOctave(src.data(), dst.data(), n, x);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n)); // bins per second
}

} // namespace

// 1/1, 1/3 and 1/24 octave at 32768 bins, and 1/3 octave at other sizes to show the linear growth.
BENCHMARK(BM_SmoothBinsFractionalOctave)
    ->Args({32768, 1})
    ->Args({32768, 3})
    ->Args({32768, 24})
    ->Args({8192, 3})
    ->Args({131072, 3})
    ->Unit(benchmark::kMicrosecond);
