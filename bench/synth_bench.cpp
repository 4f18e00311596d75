// The synthesizer's output at 48 kHz, stereo, 32-bit, per waveform, as a real-time factor: seconds of
// output produced per second of computing.
#include "generator/synth.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFrames = 1024;
constexpr double kRate = 48000.0;

void Output(benchmark::State& state, int mode, double frequency, int sweepType) {
    CSynth synth;
    synth.Init();
    CSigGen_settings r;
    synth.GetSettings(r);
    r.m_mode = mode;
    r.m_frequency = frequency;
    r.m_samplerate = static_cast<int>(kRate);
    r.m_highResolution = 1;
    r.m_bitsPerSample = 24;
    r.m_mute = 1;
    r.m_sweepType = sweepType;
    r.m_sweepTime = 10.0;
    synth.SetSettings(r);
    synth.ApplySettings();
    std::vector<int32_t> block(2 * kFrames);
    for (auto _ : state) {
        synth.FillOutputBlock(block.data(), static_cast<int>(block.size() * 4));
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kRate,
                                                    benchmark::Counter::kIsRate);
}

} // namespace

static void BM_Sine(benchmark::State& s) {
    Output(s, 0, 1000.0, 0);
}
static void BM_Square(benchmark::State& s) {
    Output(s, 100, 1000.0, 0);
}
static void BM_Triangle(benchmark::State& s) {
    Output(s, 2, 1000.0, 0);
}
static void BM_WhiteNoise(benchmark::State& s) {
    Output(s, 3, 1000.0, 0);
}
static void BM_PinkNoise(benchmark::State& s) {
    Output(s, 6, 1000.0, 0);
}
static void BM_GaussianNoise(benchmark::State& s) {
    Output(s, 7, 1000.0, 0);
}
static void BM_MLS(benchmark::State& s) {
    Output(s, 4, 1000.0, 0);
}
static void BM_LogSweep(benchmark::State& s) {
    Output(s, 5, 1000.0, 1);
}
// 10 Hz: 1021 harmonics per sample.
static void BM_PulseSeries10Hz(benchmark::State& s) {
    Output(s, 1, 10.0, 0);
}
BENCHMARK(BM_Sine);
BENCHMARK(BM_Square);
BENCHMARK(BM_Triangle);
BENCHMARK(BM_WhiteNoise);
BENCHMARK(BM_PinkNoise);
BENCHMARK(BM_GaussianNoise);
BENCHMARK(BM_MLS);
BENCHMARK(BM_LogSweep);
BENCHMARK(BM_PulseSeries10Hz);
