// The engine's block road at 48 kHz with the channel analysers start-up installs: one channel through
// the loaded signal chain, 64 channels of the whole analyser path (block road, the level and band
// analysers, the spectrum: FFT 4096, Hann window, averaging 4), and 64 channels of the spectrum path
// alone against an FFTW-based spectrum (measured plan, same window, power and averaging) in the same
// run. Each reports samples per second and the real-time factor; the 64-channel runs check their
// band levels and spectra and fail the run when they are wrong.
#include "app/channel_analyser_set.h"
#include "bench/bench_check.h"
#include "bench/engine_band_level.h"
#include "bench/engine_load_chain.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 48000;
constexpr int kBlock = 1024;
constexpr int kChannels = 64;
constexpr int kFFT = 4096;
constexpr double kAmplitude = 0.5;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(gen);
    return v;
}

// Three FFT blocks of a 1 kHz sine on every channel, interleaved: 256 whole periods, so that the
// blocks follow each other without a seam.
std::vector<float> Sine(int channels) {
    std::vector<float> v(static_cast<size_t>(3 * kFFT) * channels);
    for (int i = 0; i < 3 * kFFT; ++i)
        for (int c = 0; c < channels; ++c)
            v[static_cast<size_t>(i) * channels + c] =
                static_cast<float>(kAmplitude * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
    return v;
}

void Report(benchmark::State& state, long long samplesPerIteration, int channels) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["RTfactor"] =
        benchmark::Counter(static_cast<double>(samplesPerIteration) / channels / kRate,
                           benchmark::Counter::kIsIterationInvariantRate);
}

// An engine set up as start-up leaves it (defaults, every channel's analyser and the runner
// installed), then for the block road.
struct Rig {
    std::unique_ptr<CSoundIn> e = std::make_unique<CSoundIn>();
    CChannelAnalyserSet analysers;
    Rig(int channels, int fft) {
        e->SetDefaults();
        analysers.Install(*e);
        e->m_nSampleRate = kRate;
        e->m_nChannels = channels;
        e->m_nDeviceChannels = channels;
        e->m_nChannelMode = channels > 1 ? CHANNEL_DUAL : CHANNEL_MONO;
        e->m_nTriggerMode = 0;
        e->fft_size = fft;
        e->m_nWindowType = 3; // Hann
        e->m_nAverage = 4;
    }
    ~Rig() { analysers.Remove(*e); }
};

void BM_LoadedChainOneChannel(benchmark::State& state) {
    Rig rig(1, 1024);
    CSoundIn& e = *rig.e;
    e.PrepareBlockPath();
    LoadChain(e);
    std::vector<float> noise = Noise(kBlock);
    std::vector<float> block(kBlock);
    for (auto _ : state) {
        std::copy(noise.begin(), noise.end(), block.begin());
        e.ProcessBlock(block.data(), kChannelStride, kBlock, 1);
        benchmark::DoNotOptimize(block.data());
    }
    Report(state, kBlock, 1);
}
BENCHMARK(BM_LoadedChainOneChannel);

// Everything the work thread does for 64 channels, on the calling thread alone.
void BM_AnalyserPath64Channels(benchmark::State& state) {
    Rig rig(kChannels, kFFT);
    CSoundIn& e = *rig.e;
    e.PrepareBlockPath();
    e.m_nRunState = RUN_RUNNING;
    e.m_bWorkIdle = 1;
    std::vector<float> in = Sine(kChannels);
    long long blocks = 0;
    for (auto _ : state) {
        e.ComputeSamplesFloat(in.data() + (blocks % 3) * kFFT * kChannels, kFFT);
        e.ComputeFFT();
        ++blocks;
    }
    Report(state, static_cast<long long>(kChannels) * kFFT, kChannels);
    state.counters["channels_rt"] = benchmark::Counter(
        kChannels * static_cast<double>(kFFT) * state.iterations() / kRate, benchmark::Counter::kIsRate);
    // Every channel's 1 kHz band holds the sine's RMS.
    const double expected = kAmplitude / std::sqrt(2.0);
    for (int c : {0, kChannels / 2, kChannels - 1})
        BenchCheck(std::fabs(20.0 * std::log10(BandRmsNear(e, c, 1000.0) / expected)) < kMidbandToleranceDb,
                   "1 kHz band level of the sine");
}
BENCHMARK(BM_AnalyserPath64Channels)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The spectrum of every channel the FFTW way: copy, window, measured real transform, power, average.
class FftwSpectrum {
public:
    FftwSpectrum(int n, int channels, const float* window) : n_(n), window_(window) {
        in_ = fftwf_alloc_real(static_cast<size_t>(n));
        out_ = fftwf_alloc_complex(static_cast<size_t>(n) / 2 + 1);
        plan_ = fftwf_plan_dft_r2c_1d(n, in_, out_, FFTW_MEASURE);
        power_.assign(static_cast<size_t>(n) / 2 * channels, 0.0f);
    }
    ~FftwSpectrum() {
        fftwf_destroy_plan(plan_);
        fftwf_free(in_);
        fftwf_free(out_);
    }
    // Adds weight times each channel's power (bins 0..n/2-1) to the sums.
    void Add(const float* blocks, long long stride, int channels, float weight) {
        const int h = n_ / 2;
        const float s = 2.0f / (float(n_) * float(n_));
        for (int c = 0; c < channels; ++c) {
            const float* x = blocks + c * stride;
            for (int j = 0; j < n_; ++j)
                in_[j] = x[j] * window_[j];
            fftwf_execute(plan_);
            float* p = power_.data() + static_cast<size_t>(c) * h;
            p[0] += weight * out_[0][0] * out_[0][0] / (float(n_) * float(n_));
            for (int k = 1; k < h; ++k)
                p[k] += weight * s * (out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1]);
        }
    }
    std::vector<float>& Power() { return power_; }

private:
    int n_;
    const float* window_;
    float* in_;
    fftwf_complex* out_;
    fftwf_plan plan_;
    std::vector<float> power_;
};

void BM_Spectrum64Channels_vs_FFTW(benchmark::State& state) {
    Rig rig(kChannels, kFFT);
    CSoundIn& e = *rig.e;
    e.m_Expert.analyserDisabled = 1; // the spectrum alone
    e.m_nAverage = 1;
    e.PrepareBlockPath();
    e.m_nRunState = RUN_RUNNING;
    e.m_bWorkIdle = 1;
    std::vector<float> in = Noise(static_cast<size_t>(kFFT) * kChannels);
    const int h = kFFT / 2;
    FftwSpectrum peer(kFFT, kChannels, e.m_pFFTWindowBuffer);
    // One block unaveraged: the published spectrum of every channel is FFTW's of the same samples.
    e.ComputeSamplesFloat(in.data(), kFFT);
    e.ComputeFFT();
    BenchCheck(e.m_pFFTBuffer[1] && e.m_pDisplayBuffer[0], "no spectrum buffers");
    const std::vector<float> raw(e.m_pFFTBuffer[1],
                                 e.m_pFFTBuffer[1] + static_cast<size_t>(kFFT) * kChannels);
    peer.Add(raw.data(), kFFT, kChannels, 1.0f);
    double worst = 0.0;
    for (int c = 0; c < kChannels; ++c)
        for (int k = 1; k < h; ++k) {
            const double ours = e.m_pDisplayBuffer[0][static_cast<size_t>(c) * e.m_nHalfFFT + k];
            const double ref = peer.Power()[static_cast<size_t>(c) * h + k];
            worst = std::max(worst, std::fabs(10.0 * std::log10(ours / ref)));
        }
    state.counters["worst_dB"] = worst;
    BenchCheck(worst < 0.01, "spectrum differs from FFTW's");

    e.m_nAverage = 4;
    // Each block reaches both sides freshly written, untimed, from the same interleaved input: ours
    // through the block road into the ring, the peer's one channel after another as the capture side
    // writes the ring. A peer that read one unchanging block right after ours had run would find in the
    // cache (the block, its sums, the transform's tables) what ours fetches after the block road's writes.
    std::vector<float> fresh(static_cast<size_t>(kFFT) * kChannels);
    double oursSec = 0, fftwSec = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.ComputeSamplesFloat(in.data(), kFFT);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        e.ComputeFFT();
        const auto t1 = Clock::now();
        state.PauseTiming();
        for (int c = 0; c < kChannels; ++c)
            for (int j = 0; j < kFFT; ++j)
                fresh[static_cast<size_t>(c) * kFFT + j] = in[static_cast<size_t>(j) * kChannels + c];
        state.ResumeTiming();
        const auto t2 = Clock::now();
        peer.Add(fresh.data(), kFFT, kChannels, 0.25f);
        const auto t3 = Clock::now();
        oursSec += std::chrono::duration<double>(t1 - t0).count();
        fftwSec += std::chrono::duration<double>(t3 - t2).count();
        benchmark::DoNotOptimize(peer.Power().data());
    }
    Report(state, static_cast<long long>(kChannels) * kFFT, kChannels);
    state.counters["ratio"] = oursSec / fftwSec;
    state.counters["channels_rt"] =
        kChannels * static_cast<double>(kFFT) * state.iterations() / kRate / oursSec;
    state.counters["fftw_channels_rt"] =
        kChannels * static_cast<double>(kFFT) * state.iterations() / kRate / fftwSec;
}
BENCHMARK(BM_Spectrum64Channels_vs_FFTW)->Unit(benchmark::kMillisecond);

} // namespace
