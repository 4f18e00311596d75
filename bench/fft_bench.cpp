// Our real and complex FFTs against FFTW (FFTW_ESTIMATE plans) in the same binary.
// Each iteration times a batch of our transforms and a batch of FFTW's, alternately, so that both see
// the same machine load. The reported time is ours per transform; the counters give FFTW's time and
// the ratio ours / FFTW. Both sides copy the input block into the transform buffer before each
// transform (ours works in place), so the copy is in both figures.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/fft.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<float> Noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = u(gen);
    return v;
}

int BatchFor(int n) {
    return n >= (1 << 16) ? 1 : (1 << 16) / n;
}

void Report(benchmark::State& state, double oursSec, double fftwSec, long long transforms, int n) {
    state.counters["fftw_ns"] = benchmark::Counter(fftwSec * 1e9 / double(transforms));
    state.counters["ours_ns"] = benchmark::Counter(oursSec * 1e9 / double(transforms));
    state.counters["ratio"] = benchmark::Counter(oursSec / fftwSec);
    state.SetItemsProcessed(state.iterations() * int64_t(n)); // the manual time is per transform
}

void BM_RealFFT_vs_FFTW(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto src = Noise(size_t(n), 1);
    std::vector<float> ours(src.size());
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n) / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    const int batch = BatchFor(n);
    std::memcpy(ours.data(), src.data(), size_t(n) * sizeof(float));
    FFTRealForward(ours.data(), n); // tables and work buffers
    double oursSec = 0, fftwSec = 0;
    long long transforms = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(ours.data(), src.data(), size_t(n) * sizeof(float));
            FFTRealForward(ours.data(), n);
            benchmark::DoNotOptimize(ours.data());
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(in, src.data(), size_t(n) * sizeof(float));
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out);
        }
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        oursSec += a;
        fftwSec += std::chrono::duration<double>(t2 - t1).count();
        transforms += batch;
        state.SetIterationTime(a / batch);
    }
    Report(state, oursSec, fftwSec, transforms, n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void BM_ComplexFFT_vs_FFTW(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto srcRe = Noise(size_t(n), 2), srcIm = Noise(size_t(n), 3);
    std::vector<float> re(srcRe.size()), im(srcRe.size());
    fftwf_complex* in = fftwf_alloc_complex(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    const int batch = BatchFor(n);
    FFTComplexForwardCopy(n, srcRe.data(), srcIm.data(), re.data(), im.data());
    double oursSec = 0, fftwSec = 0;
    long long transforms = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            FFTComplexForwardCopy(n, srcRe.data(), srcIm.data(), re.data(), im.data());
            benchmark::DoNotOptimize(re.data());
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            for (int i = 0; i < n; ++i) {
                in[i][0] = srcRe[size_t(i)];
                in[i][1] = srcIm[size_t(i)];
            }
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out);
        }
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        oursSec += a;
        fftwSec += std::chrono::duration<double>(t2 - t1).count();
        transforms += batch;
        state.SetIterationTime(a / batch);
    }
    Report(state, oursSec, fftwSec, transforms, n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

// Ours alone, for the plain ns-per-transform figure without the copy.
void BM_FFTPowerPhaseSpectrum(benchmark::State& state) {
    const int n = int(state.range(0));
    auto x = Noise(size_t(n), 4);
    for (auto _ : state) {
        FFTPowerPhaseSpectrum(x.data(), n);
        benchmark::DoNotOptimize(x.data());
        // keep the values finite: the power spectrum is re-transformed next round
        x[0] = 0.5f;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int m = 10; m <= 16; ++m)
        b->Arg(1 << m);
    b->Arg(1 << 20);
}

} // namespace

BENCHMARK(BM_RealFFT_vs_FFTW)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComplexFFT_vs_FFTW)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTPowerPhaseSpectrum)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
