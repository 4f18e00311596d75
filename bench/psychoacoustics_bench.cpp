// Loudness and roughness of noise at 48 kHz; "realtime" is seconds of signal per second of computing.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "psychoacoustics/roughness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "psychoacoustics/time_varying_loudness_stream.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(1);
    std::normal_distribution<float> g(0.0f, 0.2f); // 80 dB SPL
    std::vector<float> x(n);
    for (float& v : x)
        v = g(gen);
    return x;
}

void RealTime(benchmark::State& state, double secondsPerIteration) {
    state.counters["realtime"] =
        benchmark::Counter(secondsPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoudnessBlock(benchmark::State& state) {
    const std::vector<float> x = Noise(size_t(10 * kRate));
    CTimeVaryingLoudnessBlock a;
    for (auto _ : state)
        benchmark::DoNotOptimize(a.ProcessBlock(x.data(), int(x.size())));
    RealTime(state, 10.0);
}

void BM_LoudnessStream(benchmark::State& state) {
    const std::vector<float> x = Noise(size_t(10 * kRate));
    for (auto _ : state) {
        CTimeVaryingLoudnessStream s;
        s.ReserveTotal(int64_t(x.size()));
        for (size_t at = 0; at + 4800 <= x.size(); at += 4800)
            benchmark::DoNotOptimize(s.ProcessStreamBlock(x.data() + at, 4800));
    }
    RealTime(state, 10.0);
}

void BM_Roughness(benchmark::State& state) {
    const std::vector<float> source = Noise(8192 * 8);
    CRoughness r;
    std::vector<float> block(8192);
    size_t at = 0;
    for (auto _ : state) {
        block.assign(source.begin() + long(at), source.begin() + long(at + 8192));
        float v;
        r.Process(8192, block.data(), &v, 0);
        benchmark::DoNotOptimize(v);
        at = (at + 8192) % source.size();
    }
    RealTime(state, 8192.0 / kRate);
}

} // namespace

BENCHMARK(BM_LoudnessBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoudnessStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Roughness)->Unit(benchmark::kMillisecond);
