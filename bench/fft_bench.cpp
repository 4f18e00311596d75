// Our real and complex FFTs against FFTW's measured plans (FFTW_MEASURE) in the same binary.
// Each iteration times a batch of our transforms and a batch of FFTW's, alternately, so that both see
// the same machine load. The reported time is ours per transform; the counters give FFTW's time and
// the ratio ours / FFTW. Both sides copy the input block into the transform buffer before each
// transform (ours works in place), so the copy is in both figures. Before timing, each benchmark
// compares our result with FFTW's and fails the run when they differ.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_check.h"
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

// Largest difference between two sets of bins, relative to the RMS of the reference bins.
double RelativeError(const std::vector<double>& ours, const std::vector<double>& ref) {
    double e = 0, s = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        e = std::max(e, std::fabs(ours[i] - ref[i]));
        s += ref[i] * ref[i];
    }
    return e / std::sqrt(s / double(ref.size()));
}

void CheckReal(const float* packed, const fftwf_complex* ref, int n) {
    std::vector<double> a, b;
    for (int k = 0; k <= n / 2; ++k) {
        a.push_back(packed[k]);
        b.push_back(ref[k][0]);
        if (k > 0 && k < n / 2) {
            a.push_back(packed[n - k]);
            b.push_back(ref[k][1]);
        }
    }
    BenchCheck(RelativeError(a, b) < 1e-5, "real FFT differs from FFTW's");
}

void BM_RealFFT_vs_FFTW(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto src = Noise(size_t(n), 1);
    std::vector<float> ours(src.size());
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n) / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const int batch = BatchFor(n);
    std::memcpy(ours.data(), src.data(), size_t(n) * sizeof(float));
    FFTRealForward(ours.data(), n); // plans and work buffers
    std::memcpy(in, src.data(), size_t(n) * sizeof(float));
    fftwf_execute(plan);
    CheckReal(ours.data(), out, n);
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
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const int batch = BatchFor(n);
    FFTComplexForwardCopy(n, srcRe.data(), srcIm.data(), re.data(), im.data());
    for (int i = 0; i < n; ++i) {
        in[i][0] = srcRe[size_t(i)];
        in[i][1] = srcIm[size_t(i)];
    }
    fftwf_execute(plan);
    {
        std::vector<double> a, b;
        for (int k = 0; k < n; ++k) {
            a.insert(a.end(), {re[size_t(k)], im[size_t(k)]});
            b.insert(b.end(), {out[k][0], out[k][1]});
        }
        BenchCheck(RelativeError(a, b) < 1e-5, "complex FFT differs from FFTW's");
    }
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

void Sizes(benchmark::internal::Benchmark* b) {
    for (int m = 10; m <= 16; ++m)
        b->Arg(1 << m);
    b->Arg(1 << 20);
}

} // namespace

BENCHMARK(BM_RealFFT_vs_FFTW)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComplexFFT_vs_FFTW)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
