// Throughput of the A-weighting and of the level channel on one channel of 192 kHz audio.
#include "dsp/level_channel.h"
#include "dsp/weighting_filters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> OneSecondAt192k() {
    std::vector<float> x(192000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 192000));
    return x;
}

} // namespace

static void BM_AWeighting192k(benchmark::State& state) {
    const std::vector<float> src = OneSecondAt192k();
    std::vector<float> x(src.size());
    CWeightingA w;
    w.m_sampleRate = 192000;
    for (auto _ : state) {
        x = src;
        for (size_t i = 0; i < x.size(); i += 4096)
            w.process(x.data() + i, static_cast<int>(std::min<size_t>(4096, x.size() - i)));
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AWeighting192k)->Unit(benchmark::kMillisecond);

static void BM_LevelChannel192k(benchmark::State& state) {
    const std::vector<float> src = OneSecondAt192k();
    std::vector<float> x(src.size()), drain(CLevelChannel::kRingCapacity);
    CLevelChannel ch;
    ch.m_dSampleRate = 192000;
    ch.m_nWeighting = 1;
    ch.m_bBandBypass = 0;
    ch.init();
    for (auto _ : state) {
        x = src;
        for (size_t i = 0; i < x.size(); i += 4096) {
            ch.process(x.data() + i, static_cast<int>(std::min<size_t>(4096, x.size() - i)));
            ch.m_ring.Read(drain.data(), ch.m_ring.GetCount());
        }
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelChannel192k)->Unit(benchmark::kMillisecond);
