// Throughput of the MLS deconvolution and of the impulsiveness percentile series.
#include "dsp/mls_sequence.h"
#include "dsp/mls_transform.h"
#include "dsp/percentile.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

static void BM_MLSTransform(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const int L = (1 << m) - 1;
    CMLSSequence seq;
    seq.GenerateSequence(L, 1, 0);
    std::vector<float> in(seq.m_pSamples, seq.m_pSamples + L), out(static_cast<size_t>(L));
    CMLSTransform t;
    t.setup(m);
    for (auto _ : state) {
        t.transform(in.data(), out.data(), 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * L);
    state.counters["periods/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MLSTransform)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond);

static void BM_PercentileSeries60s(benchmark::State& state) {
    const double rate = 2000.0;
    const int n = static_cast<int>(60 * rate);
    std::mt19937 rng(1);
    std::normal_distribution<float> nd(20.0f, 4.0f);
    std::vector<float> series(static_cast<size_t>(n)), out(static_cast<size_t>(n));
    for (float& v : series)
        v = nd(rng);
    CPercentile p;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.computeSeries(series.data(), out.data(), n, rate));
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["realtime_factor"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PercentileSeries60s)->Unit(benchmark::kMillisecond);
