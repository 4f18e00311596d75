// The live STIPA analysis of 10 s of noise at 48 kHz in blocks of 1024 samples, as it runs on the
// engine's work thread. realtime_factor is the signal's duration over the computing time.
#include "room/stipa_analyzer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 1024;
constexpr int kSamples = 480000;

const std::vector<float>& Signal() {
    static const std::vector<float> x = [] {
        std::vector<float> s(kSamples);
        std::mt19937 gen(3);
        std::normal_distribution<float> g(0.0f, 0.1f);
        for (float& v : s)
            v = g(gen);
        return s;
    }();
    return x;
}

void BM_StipaProcessBlock(benchmark::State& state) {
    const int version = static_cast<int>(state.range(0));
    CSTIPAanalyzer analyzer;
    analyzer.m_dSampleRate = kRate;
    analyzer.m_bRun = 1;
    analyzer.SetVersion(version);
    std::vector<float> block(kBlock);
    for (auto _ : state) {
        const std::vector<float>& x = Signal();
        for (int i = 0; i + kBlock <= kSamples; i += kBlock) {
            std::copy(x.begin() + i, x.begin() + i + kBlock, block.begin());
            analyzer.ProcessBlock(block.data(), kBlock);
        }
        benchmark::DoNotOptimize(analyzer.m_dSTI);
    }
    const double seconds = kSamples / kRate;
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(version == 3 ? "STIPA 2011" : "NTI-STIPA");
}

} // namespace

BENCHMARK(BM_StipaProcessBlock)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);
