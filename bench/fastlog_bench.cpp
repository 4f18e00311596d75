// FastLog10 against the C library's log10f over a block of spectrum-like magnitudes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/fast_log.h"

namespace {

std::vector<float> Inputs() {
    std::vector<float> v(4096);
    float x = 1e-9f;
    for (float& e : v) {
        e = x;
        x *= 1.0091f;
    }
    return v;
}

void BM_FastLog10(benchmark::State& state) {
    const std::vector<float> in = Inputs();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); i++)
            out[i] = FastLog10(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_FastLog10);

void BM_Log10f(benchmark::State& state) {
    const std::vector<float> in = Inputs();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); i++)
            out[i] = log10f(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Log10f);

} // namespace
