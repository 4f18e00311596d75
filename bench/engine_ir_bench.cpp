// The impulse-response path and the display post-processing on one core: ComputeMLS for an MLS and for a
// sweep of 65,535 (65,536) samples over 8 channels at 48 kHz (power response at FFT size 65,536), and
// ComputeDisplayResults at FFT size 65,536 over 8 channels with smoothing, the long-term average and a
// reference curve. Reports the real-time factor: audio time of one block / computing time.
#include "dsp/mls_sequence.h"
#include "dsp/mls_transform.h"
#include "dsp/sweep_generator.h"
#include "engine/sound_in.h"
#include "settings/ref_curve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;
constexpr int kChannels = 8;
constexpr int kOrder = 16;
constexpr int kFFT = 65536;

std::unique_ptr<CSoundIn> Engine(bool chirp) {
    auto e = std::make_unique<CSoundIn>();
    e->m_nSampleRate = kRate;
    e->m_nChannels = kChannels;
    e->m_nDeviceChannels = kChannels;
    e->m_nChannelMode = CHANNEL_DUAL;
    e->m_nTriggerMode = 0;
    e->m_bDCBlock = 0;
    e->fft_size = kFFT;
    e->mls_size = (1 << kOrder) - 1;
    e->m_bSweep = 1;
    e->m_bChirp = chirp ? 1 : 0;
    e->m_nSweepSubMode = 0;
    e->m_dChirpStart = 20.0;
    e->m_dChirpStop = 20000.0;
    e->PrepareBlockPath();
    e->m_pMLSTransform = new CMLSTransform;
    e->m_pMLSTransform->setup(kOrder);
    e->m_bWorkIdle = 1;
    e->m_nRunState = RUN_RUNNING;
    return e;
}

void BM_ComputeMLS(benchmark::State& state) {
    const bool chirp = state.range(0) != 0;
    std::unique_ptr<CSoundIn> e = Engine(chirp);
    const int L = e->input_buf_size;
    std::vector<float> period(static_cast<size_t>(L));
    if (chirp) {
        CSweepGenerator sweep(8, 0.0, 0.5);
        sweep.setup(L, e->m_dChirpStart / kRate, e->m_dChirpStop / kRate);
        period.assign(sweep.samples(), sweep.samples() + L);
    } else {
        CMLSSequence seq;
        seq.GenerateSequence(L, 1, 0);
        for (int i = 0; i < L; ++i)
            period[static_cast<size_t>(i)] = 0.5f * seq.m_pSamples[i];
    }
    std::vector<float> block(static_cast<size_t>(L) * kChannels);
    for (int j = 0; j < L; ++j)
        for (int c = 0; c < kChannels; ++c)
            block[static_cast<size_t>(j) * kChannels + c] = period[static_cast<size_t>((j + 17 * c) % L)];
    for (auto _ : state) {
        state.PauseTiming();
        e->ComputeSamplesFloat(block.data(), L);
        state.ResumeTiming();
        e->ComputeMLS();
    }
    const double seconds = static_cast<double>(L) / kRate;
    state.counters["real_time_factor"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["published"] = static_cast<double>(e->m_nPublished);
}
BENCHMARK(BM_ComputeMLS)->Arg(0)->Arg(1)->ArgNames({"chirp"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeDisplayResults(benchmark::State& state) {
    auto e = std::make_unique<CSoundIn>();
    e->m_nSampleRate = kRate;
    e->m_nChannels = kChannels;
    e->fft_size = kFFT;
    e->m_nHalfFFT = kFFT / 2;
    e->SizeDisplayBuffers();
    e->m_bSmoothing = 1;
    e->m_dSmoothingOctaves = 3.0;
    e->m_bLongTermAverage = 1;
    auto* curve = new CRefCurve;
    std::vector<float> xs, ys;
    for (int i = 0; i <= 30; ++i) {
        xs.push_back(20.0f * std::pow(2.0f, i / 3.0f));
        ys.push_back(static_cast<float>(i % 7) - 3.0f);
    }
    curve->x = xs;
    curve->y = ys;
    curve->count = static_cast<int>(xs.size());
    curve->pointMode() = 1;
    curve->enabled() = 1;
    curve->allChannels() = 1;
    curve->dBFlag() = 1;
    e->m_pRefCurve[0] = curve;
    const size_t points = static_cast<size_t>(kChannels) * (kFFT / 2);
    std::vector<float> spectrum(points);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(1e-6f, 1.0f);
    for (float& v : spectrum)
        v = d(gen);
    for (auto _ : state) {
        std::copy(spectrum.begin(), spectrum.end(), e->m_pDisplayBuffer[0]);
        e->ComputeDisplayResults();
        benchmark::DoNotOptimize(e->m_pDisplayBuffer[0][100]);
    }
    const double seconds = static_cast<double>(kFFT) / kRate;
    state.counters["real_time_factor"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeDisplayResults)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
