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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_check.h"
#include "dsp/fft.h"

namespace {

using Clock = std::chrono::steady_clock;

// Floats from the start of a page. Every source and transform buffer is one, so that both sides copy
// their input over the same distance modulo the page: a copy to a few bytes past its source modulo
// 4096 (two heap blocks one after the other) stalls its loads on its own stores, which made one
// side's copy several times slower than the other's.
class PageFloats {
public:
    explicit PageFloats(size_t n)
        : p_(static_cast<float*>(
              std::aligned_alloc(kPage, (n * sizeof(float) + kPage - 1) / kPage * kPage))) {
        BenchCheck(p_ != nullptr, "no memory for the blocks");
    }
    ~PageFloats() { std::free(p_); }
    PageFloats(const PageFloats&) = delete;
    PageFloats& operator=(const PageFloats&) = delete;
    float* data() const { return p_; }

private:
    static constexpr size_t kPage = 4096;
    float* p_;
};

std::unique_ptr<PageFloats> Noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto v = std::make_unique<PageFloats>(n);
    for (size_t i = 0; i < n; ++i)
        v->data()[i] = u(gen);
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
    const auto source = Noise(size_t(n), 1);
    const float* src = source->data();
    PageFloats ours{size_t(n)}, input{size_t(n)};
    float* in = input.data();
    fftwf_complex* out = fftwf_alloc_complex(size_t(n) / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const int batch = BatchFor(n);
    std::memcpy(ours.data(), src, size_t(n) * sizeof(float));
    FFTRealForward(ours.data(), n); // plans and work buffers
    std::memcpy(in, src, size_t(n) * sizeof(float));
    fftwf_execute(plan);
    CheckReal(ours.data(), out, n);
    double oursSec = 0, fftwSec = 0;
    long long transforms = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(ours.data(), src, size_t(n) * sizeof(float));
            FFTRealForward(ours.data(), n);
            benchmark::DoNotOptimize(ours.data());
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            std::memcpy(in, src, size_t(n) * sizeof(float));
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
    fftwf_free(out);
}

void BM_ComplexFFT_vs_FFTW(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto sourceRe = Noise(size_t(n), 2), sourceIm = Noise(size_t(n), 3);
    const float* srcRe = sourceRe->data();
    const float* srcIm = sourceIm->data();
    PageFloats re{size_t(n)}, im{size_t(n)};
    fftwf_complex* in = fftwf_alloc_complex(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const int batch = BatchFor(n);
    FFTComplexForwardCopy(n, srcRe, srcIm, re.data(), im.data());
    for (int i = 0; i < n; ++i) {
        in[i][0] = srcRe[i];
        in[i][1] = srcIm[i];
    }
    fftwf_execute(plan);
    {
        std::vector<double> a, b;
        for (int k = 0; k < n; ++k) {
            a.insert(a.end(), {re.data()[k], im.data()[k]});
            b.insert(b.end(), {out[k][0], out[k][1]});
        }
        BenchCheck(RelativeError(a, b) < 1e-5, "complex FFT differs from FFTW's");
    }
    double oursSec = 0, fftwSec = 0;
    long long transforms = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            FFTComplexForwardCopy(n, srcRe, srcIm, re.data(), im.data());
            benchmark::DoNotOptimize(re.data());
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < batch; ++b) {
            for (int i = 0; i < n; ++i) {
                in[i][0] = srcRe[i];
                in[i][1] = srcIm[i];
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
