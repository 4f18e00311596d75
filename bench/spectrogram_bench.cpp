// The whole spectrogram picture of 10 s at 48 kHz, 1000 x 500 pixels, N = 4096, two workers: lines
// per second (one line is one FFT and 1000 coloured points).
#include "dsp/spectrogram/spectrogram.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_SpectrogramComputeAll(benchmark::State& state) {
    const double rate = 48000;
    std::vector<float> x(480000);
    for (size_t i = 0; i < x.size(); i++) {
        const double t = static_cast<double>(i) / rate;
        x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (100 + 1000 * t) * t));
    }
    CSpectrogram s;
    s.m_samples = x.data();
    s.m_sampleCount = static_cast<int>(x.size());
    s.m_sampleRate = rate;
    s.m_N = 4096;
    s.m_nWorkers = 2;
    s.m_freqMapping.m_min = 20;
    s.m_freqMapping.m_max = 20000;
    s.m_freqMapping.m_log = 1;
    s.m_levelMapping.m_min = -150;
    s.m_levelMapping.m_max = 0;
    s.m_windowKind = 3;
    s.m_windowOption = 0;
    s.Init(1000, 500);
    for (auto _ : state) {
        s.ComputeAll();
        s.WaitThreads();
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(s.m_Nlines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpectrogramComputeAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
