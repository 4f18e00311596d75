// The engine's block road at 48 kHz: one channel through the loaded signal chain, 64 channels from the
// float entry through the hand-over into the input ring, and 64 channels of the spectrum path (FFT
// 4096, Hann window, averaging 4). Each reports samples per second and the real-time factor.
#include "bench/engine_load_chain.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;
constexpr int kBlock = 1024;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(gen);
    return v;
}

void Report(benchmark::State& state, long long samplesPerIteration, int channels) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["RTfactor"] =
        benchmark::Counter(static_cast<double>(samplesPerIteration) / channels / kRate,
                           benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<CSoundIn> Engine(int channels, int fft) {
    auto e = std::make_unique<CSoundIn>();
    e->m_nSampleRate = kRate;
    e->m_nChannels = channels;
    e->m_nDeviceChannels = channels;
    e->m_nChannelMode = channels > 1 ? CHANNEL_DUAL : CHANNEL_MONO;
    e->m_nTriggerMode = 0;
    e->fft_size = fft;
    return e;
}

void BM_LoadedChainOneChannel(benchmark::State& state) {
    auto e = Engine(1, 1024);
    e->PrepareBlockPath();
    LoadChain(*e);
    std::vector<float> noise = Noise(kBlock);
    std::vector<float> block(kBlock);
    for (auto _ : state) {
        std::copy(noise.begin(), noise.end(), block.begin());
        e->ProcessBlock(block.data(), kChannelStride, kBlock, 1);
        benchmark::DoNotOptimize(block.data());
    }
    Report(state, kBlock, 1);
}
BENCHMARK(BM_LoadedChainOneChannel);

void BM_HandOver64Channels(benchmark::State& state) {
    auto e = Engine(64, 4096);
    e->PrepareBlockPath();
    e->m_bWorkIdle = 0;
    std::vector<float> in = Noise(static_cast<size_t>(kBlock) * 64);
    // The first blocks set every filter up for the rate and touch the ring's pages.
    for (int i = 0; i < 2000; ++i)
        e->ComputeSamplesFloat(in.data(), kBlock);
    for (auto _ : state) {
        e->ComputeSamplesFloat(in.data(), kBlock);
        benchmark::ClobberMemory();
    }
    Report(state, 64LL * kBlock, 64);
}
BENCHMARK(BM_HandOver64Channels)->Unit(benchmark::kMillisecond);

void BM_Spectrum64Channels(benchmark::State& state) {
    auto e = Engine(64, 4096);
    e->m_nWindowType = 3; // Hann
    e->m_nAverage = 4;
    e->PrepareBlockPath();
    e->m_nRunState = RUN_RUNNING;
    e->m_bWorkIdle = 1;
    std::vector<float> in = Noise(static_cast<size_t>(4096) * 64);
    for (auto _ : state) {
        state.PauseTiming();
        e->ComputeSamplesFloat(in.data(), 4096);
        state.ResumeTiming();
        e->ComputeFFT();
    }
    Report(state, 64LL * 4096, 64);
}
BENCHMARK(BM_Spectrum64Channels)->Unit(benchmark::kMillisecond);

} // namespace
