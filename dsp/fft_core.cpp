#include "dsp/fft_core.h"

#include <fftw3.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#define QVX_FFT_SSE 1
#endif

namespace fftcore {
namespace {

// FFTW's planner is not thread-safe; execution of a finished plan on new arrays is.
std::mutex g_planLock;

// The single-precision real forward transform, the spectrum analysers' own, is measured up to this
// size (a fraction of a second, once per size and process); every other plan takes FFTW's estimate,
// which costs little to make and runs within a few tens of percent of a measured one.
constexpr int kMeasuredLog2 = 16;

// The two precisions through one interface.
template <typename T> struct Fftw;
template <> struct Fftw<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static void* Malloc(size_t n) { return fftwf_malloc(n); }
    static void Free(void* p) { fftwf_free(p); }
    static int AlignmentOf(float* p) { return fftwf_alignment_of(p); }
    static Plan R2C(int n, float* in, Complex* out, unsigned f) {
        return fftwf_plan_dft_r2c_1d(n, in, out, f);
    }
    static Plan C2R(int n, Complex* in, float* out, unsigned f) {
        return fftwf_plan_dft_c2r_1d(n, in, out, f);
    }
    static void ExecR2C(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void ExecC2R(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};
template <> struct Fftw<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static void* Malloc(size_t n) { return fftw_malloc(n); }
    static void Free(void* p) { fftw_free(p); }
    static int AlignmentOf(double* p) { return fftw_alignment_of(p); }
    static Plan R2C(int n, double* in, Complex* out, unsigned f) {
        return fftw_plan_dft_r2c_1d(n, in, out, f);
    }
    static Plan C2R(int n, Complex* in, double* out, unsigned f) {
        return fftw_plan_dft_c2r_1d(n, in, out, f);
    }
    static void ExecR2C(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void ExecC2R(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

// Per-thread scratch of FFTW's alignment: the half spectrum of the real transforms.
template <typename T> class Work {
public:
    ~Work() { Release(); }
    typename Fftw<T>::Complex* Get(size_t n) {
        if (n > size_) {
            Release();
            p_ = static_cast<typename Fftw<T>::Complex*>(
                Fftw<T>::Malloc(n * sizeof(typename Fftw<T>::Complex)));
            size_ = p_ ? n : 0;
        }
        return p_;
    }
    void Release() {
        Fftw<T>::Free(p_);
        p_ = nullptr;
        size_ = 0;
    }

private:
    typename Fftw<T>::Complex* p_ = nullptr;
    size_t size_ = 0;
};
thread_local Work<float> t_workF;
thread_local Work<double> t_workD;
template <typename T> Work<T>& ThreadWork();
template <> Work<float>& ThreadWork<float>() {
    return t_workF;
}
template <> Work<double>& ThreadWork<double>() {
    return t_workD;
}

// Plans of one kind, by log2 of the size and by whether the caller's arrays have FFTW's alignment.
enum Kind { kR2C, kC2R, kSplit, kKinds };
template <typename T> struct PlanSlots { std::atomic<typename Fftw<T>::Plan> p[kKinds][kMaxLog2 + 1][2]; };
PlanSlots<float> g_plansF;
PlanSlots<double> g_plansD;
template <typename T> PlanSlots<T>& Slots();
template <> PlanSlots<float>& Slots<float>() {
    return g_plansF;
}
template <> PlanSlots<double>& Slots<double>() {
    return g_plansD;
}

// The split transform runs in place on one buffer of 2n floats, real parts first: FFTW requires the
// distance between the real and imaginary arrays to be the one the plan was made with.
fftwf_plan MakeSplitPlan(int n, float* w, unsigned flags) {
    fftwf_iodim dim{n, 1, 1};
    return fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, w, w + n, w, w + n, flags);
}

// QVX_FFT_PLANNING=estimate takes FFTW's estimate for every plan. The test programs set it: a measured
// plan costs up to a few tenths of a second per size in every process, and which one it is depends on
// the timing, while an estimated plan is the same in every run.
bool EstimateOnly() {
    static const bool only = [] {
        const char* v = std::getenv("QVX_FFT_PLANNING");
        return v && std::strcmp(v, "estimate") == 0;
    }();
    return only;
}

template <typename T> typename Fftw<T>::Plan MakePlan(Kind kind, int m, bool aligned) {
    const int n = 1 << m;
    const bool measured =
        kind == kR2C && std::is_same<T, float>::value && m <= kMeasuredLog2 && !EstimateOnly();
    const unsigned flags =
        (measured ? FFTW_MEASURE : FFTW_ESTIMATE) | (aligned ? 0u : unsigned(FFTW_UNALIGNED));
    // Measuring overwrites the arrays: plan on scratch of the same alignment as the callers'.
    T* a = static_cast<T*>(Fftw<T>::Malloc(size_t(n) * 2 * sizeof(T)));
    auto* c = static_cast<typename Fftw<T>::Complex*>(
        Fftw<T>::Malloc((size_t(n) / 2 + 1) * sizeof(typename Fftw<T>::Complex)));
    typename Fftw<T>::Plan p = nullptr;
    if (a && c) {
        if (kind == kR2C)
            p = Fftw<T>::R2C(n, a, c, flags);
        else if (kind == kC2R)
            p = Fftw<T>::C2R(n, c, a, flags);
        else if constexpr (std::is_same<T, float>::value)
            p = MakeSplitPlan(n, a, flags);
    }
    Fftw<T>::Free(a);
    Fftw<T>::Free(c);
    return p;
}

template <typename T> typename Fftw<T>::Plan GetPlan(Kind kind, int m, bool aligned) {
    auto& slot = Slots<T>().p[kind][m][aligned ? 1 : 0];
    typename Fftw<T>::Plan p = slot.load(std::memory_order_acquire);
    if (p)
        return p;
    std::lock_guard<std::mutex> lock(g_planLock);
    p = slot.load(std::memory_order_relaxed);
    if (!p) {
        p = MakePlan<T>(kind, m, aligned);
        slot.store(p, std::memory_order_release);
    }
    return p;
}

template <typename T> bool Aligned(T* p) {
    return Fftw<T>::AlignmentOf(p) == 0;
}

#if QVX_FFT_SSE
// Eight bins at a time from bin k on where the processor has AVX2; the bin after the last one done.
__attribute__((target("avx2"))) size_t ToPackedEights(const float* f, float* x, size_t n, size_t k) {
    const size_t h = n / 2;
    // The shuffles leave the bins of each 128-bit half in the order 0 1 4 5 | 2 3 6 7.
    const __m256i inOrder = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i reversed = _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0);
    for (; k + 7 < h; k += 8) {
        const __m256 a = _mm256_loadu_ps(f + 2 * k), b = _mm256_loadu_ps(f + 2 * k + 8);
        const __m256 re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm256_storeu_ps(x + k, _mm256_permutevar8x32_ps(re, inOrder));
        _mm256_storeu_ps(x + n - k - 7, _mm256_permutevar8x32_ps(im, reversed));
    }
    return k;
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// FFTW's half spectrum (interleaved Re/Im of bins 0..n/2) to the packed order in x.
template <typename T> void ToPacked(const typename Fftw<T>::Complex* c, T* x, size_t n) {
    const size_t h = n / 2;
    x[0] = c[0][0];
    if (n < 2)
        return;
    x[h] = c[h][0];
    size_t k = 1;
#if QVX_FFT_SSE
    if constexpr (std::is_same<T, float>::value) {
        const float* f = &c[0][0];
        if (HasAvx2())
            k = ToPackedEights(f, x, n, k);
        for (; k + 3 < h; k += 4) {
            const __m128 a = _mm_loadu_ps(f + 2 * k), b = _mm_loadu_ps(f + 2 * k + 4);
            const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(x + k, re);
            _mm_storeu_ps(x + n - k - 3, _mm_shuffle_ps(im, im, _MM_SHUFFLE(0, 1, 2, 3)));
        }
    }
#endif
    for (; k < h; ++k) {
        x[k] = c[k][0];
        x[n - k] = c[k][1];
    }
}

template <typename T> void RealForwardT(T* x, int m) {
    const size_t n = size_t(1) << m;
    auto* c = ThreadWork<T>().Get(n / 2 + 1);
    const auto p = GetPlan<T>(kR2C, m, Aligned(x));
    if (!c || !p)
        return;
    Fftw<T>::ExecR2C(p, x, c);
    ToPacked(c, x, n);
}

} // namespace

void RealForward(float* x, int m) {
    RealForwardT(x, m);
}
void RealForward(double* x, int m) {
    RealForwardT(x, m);
}

const float* RealForwardHalfSpectrum(const float* x, int m) {
    const size_t n = size_t(1) << m;
    fftwf_complex* c = t_workF.Get(n / 2 + 1);
    // A real-to-complex plan leaves its input as it is.
    float* in = const_cast<float*>(x);
    const fftwf_plan p = GetPlan<float>(kR2C, m, Aligned(in));
    if (!c || !p)
        return nullptr;
    fftwf_execute_dft_r2c(p, in, c);
    return &c[0][0];
}

void PrepareRealForward(int m) {
    if (m < 0 || m > kMaxLog2)
        return;
    for (const bool aligned : {true, false})
        GetPlan<float>(kR2C, m, aligned);
}

void RealInversePacked(float* x, int m) {
    const size_t n = size_t(1) << m, h = n / 2;
    if (n < 2)
        return;
    fftwf_complex* c = t_workF.Get(h + 1);
    const fftwf_plan p = GetPlan<float>(kC2R, m, Aligned(x));
    if (!c || !p)
        return;
    c[0][0] = x[0];
    c[0][1] = 0.0f;
    c[h][0] = x[h];
    c[h][1] = 0.0f;
    for (size_t k = 1; k < h; ++k) {
        c[k][0] = x[k];
        c[k][1] = x[n - k];
    }
    fftwf_execute_dft_c2r(p, c, x);
    const float s = 1.0f / float(n);
    for (size_t i = 0; i < n; ++i)
        x[i] *= s;
}

void ComplexForward(float* re, float* im, int m) {
    if (m <= 0)
        return;
    const size_t n = size_t(1) << m;
    // 2n floats in the space of n + 1 complex values
    float* w = reinterpret_cast<float*>(t_workF.Get(n + 1));
    const fftwf_plan p = GetPlan<float>(kSplit, m, true);
    if (!w || !p)
        return;
    std::memcpy(w, re, n * sizeof(float));
    std::memcpy(w + n, im, n * sizeof(float));
    fftwf_execute_split_dft(p, w, w + n, w, w + n);
    std::memcpy(re, w, n * sizeof(float));
    std::memcpy(im, w + n, n * sizeof(float));
}

void FreeTables() {
    {
        std::lock_guard<std::mutex> lock(g_planLock);
        for (int k = 0; k < kKinds; ++k)
            for (int m = 0; m <= kMaxLog2; ++m)
                for (int a = 0; a < 2; ++a) {
                    if (fftwf_plan p = g_plansF.p[k][m][a].exchange(nullptr))
                        fftwf_destroy_plan(p);
                    if (fftw_plan p = g_plansD.p[k][m][a].exchange(nullptr))
                        fftw_destroy_plan(p);
                }
    }
    t_workF.Release();
    t_workD.Release();
}

} // namespace fftcore
