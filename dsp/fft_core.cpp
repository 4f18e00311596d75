#include "dsp/fft_core.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#define QVX_FFT_SSE 1
#endif

namespace fftcore {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Twiddles of the complex passes of one size: for each radix-4 pass of length n (n = M, M/4, ...
// down to 4), six runs of n/4 values: Re/Im of W^p, W^2p, W^3p with W = exp(-2*pi*i/n).
template <typename T> struct PassTables {
    std::vector<T> w;
    std::vector<size_t> offset; // start of each pass's block in w
};

// Twiddles of the real post-processing for size N: cos and sin of 2*pi*k/N, k = 0 .. N/4.
template <typename T> struct RealTables { std::vector<T> c, s; };

template <typename T> PassTables<T>* BuildPassTables(int mc) {
    auto* t = new PassTables<T>;
    size_t total = 0;
    for (int lg = mc; lg >= 2; lg -= 2)
        total += 6 * (size_t(1) << (lg - 2));
    t->w.resize(total);
    size_t pos = 0;
    for (int lg = mc; lg >= 2; lg -= 2) {
        const size_t n = size_t(1) << lg, m = n / 4;
        t->offset.push_back(pos);
        T* w = t->w.data() + pos;
        for (size_t p = 0; p < m; ++p) {
            for (size_t j = 1; j <= 3; ++j) {
                const double a = kTwoPi * double((p * j) % n) / double(n);
                w[(2 * j - 2) * m + p] = T(std::cos(a));
                w[(2 * j - 1) * m + p] = T(-std::sin(a));
            }
        }
        pos += 6 * m;
    }
    return t;
}

template <typename T> RealTables<T>* BuildRealTables(int m) {
    auto* t = new RealTables<T>;
    const size_t n = size_t(1) << m, q = n / 4;
    t->c.resize(q + 1);
    t->s.resize(q + 1);
    for (size_t k = 0; k <= q; ++k) {
        const double a = kTwoPi * double(k) / double(n);
        t->c[k] = T(std::cos(a));
        t->s[k] = T(std::sin(a));
    }
    if (n >= 4) { // the quarter-period point exactly
        t->c[q] = T(0);
        t->s[q] = T(1);
    }
    return t;
}

std::mutex g_buildLock;
std::atomic<PassTables<float>*> g_passF[kMaxLog2 + 1];
std::atomic<PassTables<double>*> g_passD[kMaxLog2 + 1];
std::atomic<RealTables<float>*> g_realF[kMaxLog2 + 1];
std::atomic<RealTables<double>*> g_realD[kMaxLog2 + 1];

template <typename Tab, typename Build> const Tab& GetTable(std::atomic<Tab*>* slots, int m, Build build) {
    Tab* t = slots[m].load(std::memory_order_acquire);
    if (t)
        return *t;
    std::lock_guard<std::mutex> lock(g_buildLock);
    t = slots[m].load(std::memory_order_relaxed);
    if (!t) {
        t = build(m);
        slots[m].store(t, std::memory_order_release);
    }
    return *t;
}

// Grow-only work buffer of the calling thread, 64-byte aligned.
template <typename T> class WorkBuffer {
public:
    ~WorkBuffer() { Release(); }
    T* Get(size_t count) {
        if (count > m_cap) {
            Release();
            void* p = std::aligned_alloc(64, ((count * sizeof(T) + 63) / 64) * 64);
            if (!p)
                throw std::bad_alloc();
            m_p = static_cast<T*>(p);
            m_cap = count;
        }
        return m_p;
    }
    void Release() {
        std::free(m_p);
        m_p = nullptr;
        m_cap = 0;
    }

private:
    T* m_p = nullptr;
    size_t m_cap = 0;
};

thread_local WorkBuffer<float> t_workF;
thread_local WorkBuffer<double> t_workD;

// ---------------------------------------------------------------- scalar passes (any size)

// One Stockham pass of length n and stride s from (xr, xi) to (yr, yi); n = 2 is the radix-2 pass.
template <typename T>
void PassScalar(const T* xr, const T* xi, T* yr, T* yi, size_t n, size_t s, const T* tw) {
    if (n == 2) {
        for (size_t q = 0; q < s; ++q) {
            const T ar = xr[q], ai = xi[q], br = xr[q + s], bi = xi[q + s];
            yr[q] = ar + br;
            yi[q] = ai + bi;
            yr[q + s] = ar - br;
            yi[q + s] = ai - bi;
        }
        return;
    }
    const size_t m = n / 4;
    for (size_t p = 0; p < m; ++p) {
        const T w1r = tw[p], w1i = tw[m + p], w2r = tw[2 * m + p], w2i = tw[3 * m + p];
        const T w3r = tw[4 * m + p], w3i = tw[5 * m + p];
        const size_t ia = s * p, ib = ia + s * m, ic = ib + s * m, id = ic + s * m;
        const size_t o = s * 4 * p;
        for (size_t q = 0; q < s; ++q) {
            const T ar = xr[ia + q], ai = xi[ia + q], br = xr[ib + q], bi = xi[ib + q];
            const T cr = xr[ic + q], ci = xi[ic + q], dr = xr[id + q], di = xi[id + q];
            const T t0r = ar + cr, t0i = ai + ci, t1r = ar - cr, t1i = ai - ci;
            const T t2r = br + dr, t2i = bi + di, t3r = bi - di, t3i = dr - br;
            const T u1r = t1r + t3r, u1i = t1i + t3i;
            const T u2r = t0r - t2r, u2i = t0i - t2i;
            const T u3r = t1r - t3r, u3i = t1i - t3i;
            yr[o + q] = t0r + t2r;
            yi[o + q] = t0i + t2i;
            yr[o + s + q] = u1r * w1r - u1i * w1i;
            yi[o + s + q] = u1r * w1i + u1i * w1r;
            yr[o + 2 * s + q] = u2r * w2r - u2i * w2i;
            yi[o + 2 * s + q] = u2r * w2i + u2i * w2r;
            yr[o + 3 * s + q] = u3r * w3r - u3i * w3i;
            yi[o + 3 * s + q] = u3r * w3i + u3i * w3r;
        }
    }
}

// All passes of a complex transform of 2^mc points, ping-ponging between a and b.
// Returns true when the result ends in b.
template <typename T> bool PassesScalar(T* ar, T* ai, T* br, T* bi, int mc, const PassTables<T>& tab) {
    const size_t M = size_t(1) << mc;
    bool inB = false;
    size_t k = 0;
    for (int lg = mc; lg >= 1; lg -= 2, ++k) {
        const size_t n = size_t(1) << lg, s = M / n;
        const T* tw = (lg >= 2) ? tab.w.data() + tab.offset[k] : nullptr;
        if (inB)
            PassScalar(br, bi, ar, ai, n, s, tw);
        else
            PassScalar(ar, ai, br, bi, n, s, tw);
        inB = !inB;
    }
    return inB;
}

// Packed real spectrum of 2M points from the complex spectrum Z of its even/odd pairs.
template <typename T>
void RealPostScalar(const T* zr, const T* zi, T* x, size_t M, size_t k0, size_t k1, const RealTables<T>& rt) {
    const size_t N = 2 * M;
    for (size_t k = k0; k <= k1; ++k) {
        const T ar = zr[k], ai = zi[k], br = zr[M - k], bi = zi[M - k];
        const T er = T(0.5) * (ar + br), ei = T(0.5) * (ai - bi);
        const T orr = T(0.5) * (ai + bi), oi = T(0.5) * (br - ar);
        const T c = rt.c[k], s = rt.s[k];
        const T t1 = c * orr + s * oi, t2 = c * oi - s * orr;
        x[k] = er + t1;
        x[N - k] = ei + t2;
        x[M - k] = er - t1;
        x[M + k] = t2 - ei;
    }
}

template <typename T> struct Cache;
template <> struct Cache<float> {
    static const PassTables<float>& Pass(int m) { return GetTable(g_passF, m, BuildPassTables<float>); }
    static const RealTables<float>& Real(int m) { return GetTable(g_realF, m, BuildRealTables<float>); }
    static WorkBuffer<float>& Work() { return t_workF; }
};
template <> struct Cache<double> {
    static const PassTables<double>& Pass(int m) { return GetTable(g_passD, m, BuildPassTables<double>); }
    static const RealTables<double>& Real(int m) { return GetTable(g_realD, m, BuildRealTables<double>); }
    static WorkBuffer<double>& Work() { return t_workD; }
};

#if QVX_FFT_SSE
// ---------------------------------------------------------------- SSE passes (float, 2^4 points and up)

inline __m128 Reverse(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// Four interleaved complex values from p: real parts to re, imaginary parts to im.
inline void LoadInterleaved(const float* p, __m128& re, __m128& im) {
    const __m128 v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + 4);
    re = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
}

inline void CMul(__m128 ur, __m128 ui, __m128 wr, __m128 wi, __m128& yr, __m128& yi) {
    yr = _mm_sub_ps(_mm_mul_ps(ur, wr), _mm_mul_ps(ui, wi));
    yi = _mm_add_ps(_mm_mul_ps(ur, wi), _mm_mul_ps(ui, wr));
}

// Radix-4 butterfly; y0 is the sum, u1..u3 still need their twiddles.
#define QVX_FFT_BUTTERFLY                                                                                    \
    const __m128 t0r = _mm_add_ps(ar, cr), t0i = _mm_add_ps(ai, ci);                                         \
    const __m128 t1r = _mm_sub_ps(ar, cr), t1i = _mm_sub_ps(ai, ci);                                         \
    const __m128 t2r = _mm_add_ps(br, dr), t2i = _mm_add_ps(bi, di);                                         \
    const __m128 t3r = _mm_sub_ps(bi, di), t3i = _mm_sub_ps(dr, br);                                         \
    __m128 y0r = _mm_add_ps(t0r, t2r), y0i = _mm_add_ps(t0i, t2i);                                           \
    const __m128 u1r = _mm_add_ps(t1r, t3r), u1i = _mm_add_ps(t1i, t3i);                                     \
    const __m128 u2r = _mm_sub_ps(t0r, t2r), u2i = _mm_sub_ps(t0i, t2i);                                     \
    const __m128 u3r = _mm_sub_ps(t1r, t3r), u3i = _mm_sub_ps(t1i, t3i);

// First pass (stride 1): vectorised over p, outputs transposed into place.
template <bool Interleaved>
void FirstPassSse(const float* z, const float* xr, const float* xi, float* yr, float* yi, size_t n,
                  const float* tw) {
    const size_t m = n / 4;
    const float *w1r = tw, *w1i = tw + m, *w2r = tw + 2 * m, *w2i = tw + 3 * m, *w3r = tw + 4 * m,
                *w3i = tw + 5 * m;
    for (size_t p = 0; p < m; p += 4) {
        __m128 ar, ai, br, bi, cr, ci, dr, di;
        if (Interleaved) {
            LoadInterleaved(z + 2 * p, ar, ai);
            LoadInterleaved(z + 2 * (p + m), br, bi);
            LoadInterleaved(z + 2 * (p + 2 * m), cr, ci);
            LoadInterleaved(z + 2 * (p + 3 * m), dr, di);
        } else {
            ar = _mm_loadu_ps(xr + p);
            ai = _mm_loadu_ps(xi + p);
            br = _mm_loadu_ps(xr + p + m);
            bi = _mm_loadu_ps(xi + p + m);
            cr = _mm_loadu_ps(xr + p + 2 * m);
            ci = _mm_loadu_ps(xi + p + 2 * m);
            dr = _mm_loadu_ps(xr + p + 3 * m);
            di = _mm_loadu_ps(xi + p + 3 * m);
        }
        QVX_FFT_BUTTERFLY
        __m128 y1r, y1i, y2r, y2i, y3r, y3i;
        CMul(u1r, u1i, _mm_loadu_ps(w1r + p), _mm_loadu_ps(w1i + p), y1r, y1i);
        CMul(u2r, u2i, _mm_loadu_ps(w2r + p), _mm_loadu_ps(w2i + p), y2r, y2i);
        CMul(u3r, u3i, _mm_loadu_ps(w3r + p), _mm_loadu_ps(w3i + p), y3r, y3i);
        _MM_TRANSPOSE4_PS(y0r, y1r, y2r, y3r);
        _MM_TRANSPOSE4_PS(y0i, y1i, y2i, y3i);
        float* orr = yr + 4 * p;
        float* oi = yi + 4 * p;
        _mm_storeu_ps(orr, y0r);
        _mm_storeu_ps(orr + 4, y1r);
        _mm_storeu_ps(orr + 8, y2r);
        _mm_storeu_ps(orr + 12, y3r);
        _mm_storeu_ps(oi, y0i);
        _mm_storeu_ps(oi + 4, y1i);
        _mm_storeu_ps(oi + 8, y2i);
        _mm_storeu_ps(oi + 12, y3i);
    }
}

// Later radix-4 passes (stride a multiple of 4): vectorised over q.
void PassSse(const float* xr, const float* xi, float* yr, float* yi, size_t n, size_t s, const float* tw) {
    const size_t m = n / 4;
    for (size_t p = 0; p < m; ++p) {
        const size_t ia = s * p, ib = ia + s * m, ic = ib + s * m, id = ic + s * m;
        float* o0r = yr + s * 4 * p;
        float* o0i = yi + s * 4 * p;
        if (p == 0) { // all twiddles are 1
            for (size_t q = 0; q < s; q += 4) {
                const __m128 ar = _mm_loadu_ps(xr + ia + q), ai = _mm_loadu_ps(xi + ia + q);
                const __m128 br = _mm_loadu_ps(xr + ib + q), bi = _mm_loadu_ps(xi + ib + q);
                const __m128 cr = _mm_loadu_ps(xr + ic + q), ci = _mm_loadu_ps(xi + ic + q);
                const __m128 dr = _mm_loadu_ps(xr + id + q), di = _mm_loadu_ps(xi + id + q);
                QVX_FFT_BUTTERFLY
                _mm_storeu_ps(o0r + q, y0r);
                _mm_storeu_ps(o0i + q, y0i);
                _mm_storeu_ps(o0r + s + q, u1r);
                _mm_storeu_ps(o0i + s + q, u1i);
                _mm_storeu_ps(o0r + 2 * s + q, u2r);
                _mm_storeu_ps(o0i + 2 * s + q, u2i);
                _mm_storeu_ps(o0r + 3 * s + q, u3r);
                _mm_storeu_ps(o0i + 3 * s + q, u3i);
            }
            continue;
        }
        const __m128 w1r = _mm_set1_ps(tw[p]), w1i = _mm_set1_ps(tw[m + p]);
        const __m128 w2r = _mm_set1_ps(tw[2 * m + p]), w2i = _mm_set1_ps(tw[3 * m + p]);
        const __m128 w3r = _mm_set1_ps(tw[4 * m + p]), w3i = _mm_set1_ps(tw[5 * m + p]);
        for (size_t q = 0; q < s; q += 4) {
            const __m128 ar = _mm_loadu_ps(xr + ia + q), ai = _mm_loadu_ps(xi + ia + q);
            const __m128 br = _mm_loadu_ps(xr + ib + q), bi = _mm_loadu_ps(xi + ib + q);
            const __m128 cr = _mm_loadu_ps(xr + ic + q), ci = _mm_loadu_ps(xi + ic + q);
            const __m128 dr = _mm_loadu_ps(xr + id + q), di = _mm_loadu_ps(xi + id + q);
            QVX_FFT_BUTTERFLY
            __m128 y1r, y1i, y2r, y2i, y3r, y3i;
            CMul(u1r, u1i, w1r, w1i, y1r, y1i);
            CMul(u2r, u2i, w2r, w2i, y2r, y2i);
            CMul(u3r, u3i, w3r, w3i, y3r, y3i);
            _mm_storeu_ps(o0r + q, y0r);
            _mm_storeu_ps(o0i + q, y0i);
            _mm_storeu_ps(o0r + s + q, y1r);
            _mm_storeu_ps(o0i + s + q, y1i);
            _mm_storeu_ps(o0r + 2 * s + q, y2r);
            _mm_storeu_ps(o0i + 2 * s + q, y2i);
            _mm_storeu_ps(o0r + 3 * s + q, y3r);
            _mm_storeu_ps(o0i + 3 * s + q, y3i);
        }
    }
}

void Radix2Sse(const float* xr, const float* xi, float* yr, float* yi, size_t s) {
    for (size_t q = 0; q < s; q += 4) {
        const __m128 ar = _mm_loadu_ps(xr + q), ai = _mm_loadu_ps(xi + q);
        const __m128 br = _mm_loadu_ps(xr + q + s), bi = _mm_loadu_ps(xi + q + s);
        _mm_storeu_ps(yr + q, _mm_add_ps(ar, br));
        _mm_storeu_ps(yi + q, _mm_add_ps(ai, bi));
        _mm_storeu_ps(yr + q + s, _mm_sub_ps(ar, br));
        _mm_storeu_ps(yi + q + s, _mm_sub_ps(ai, bi));
    }
}

// All passes of 2^mc points (mc >= 4). The first pass reads the interleaved z when given, else
// (ar, ai), and writes b. Returns true when the result ends in b.
bool PassesSse(const float* z, float* ar, float* ai, float* br, float* bi, int mc,
               const PassTables<float>& tab) {
    const size_t M = size_t(1) << mc;
    if (z)
        FirstPassSse<true>(z, nullptr, nullptr, br, bi, M, tab.w.data() + tab.offset[0]);
    else
        FirstPassSse<false>(nullptr, ar, ai, br, bi, M, tab.w.data() + tab.offset[0]);
    bool inB = true;
    size_t k = 1;
    for (int lg = mc - 2; lg >= 1; lg -= 2, ++k) {
        const size_t n = size_t(1) << lg, s = M / n;
        const float* sr = inB ? br : ar;
        const float* si = inB ? bi : ai;
        float* dr = inB ? ar : br;
        float* di = inB ? ai : bi;
        if (n == 2)
            Radix2Sse(sr, si, dr, di, s);
        else
            PassSse(sr, si, dr, di, n, s, tab.w.data() + tab.offset[k]);
        inB = !inB;
    }
    return inB;
}

void RealPostSse(const float* zr, const float* zi, float* x, size_t M, const RealTables<float>& rt) {
    const size_t N = 2 * M, half = M / 2;
    const __m128 h = _mm_set1_ps(0.5f);
    size_t k = 1;
    for (; k + 3 < half; k += 4) {
        const __m128 ar = _mm_loadu_ps(zr + k), ai = _mm_loadu_ps(zi + k);
        const __m128 br = Reverse(_mm_loadu_ps(zr + M - k - 3)), bi = Reverse(_mm_loadu_ps(zi + M - k - 3));
        const __m128 er = _mm_mul_ps(h, _mm_add_ps(ar, br)), ei = _mm_mul_ps(h, _mm_sub_ps(ai, bi));
        const __m128 orr = _mm_mul_ps(h, _mm_add_ps(ai, bi)), oi = _mm_mul_ps(h, _mm_sub_ps(br, ar));
        const __m128 c = _mm_loadu_ps(rt.c.data() + k), s = _mm_loadu_ps(rt.s.data() + k);
        const __m128 t1 = _mm_add_ps(_mm_mul_ps(c, orr), _mm_mul_ps(s, oi));
        const __m128 t2 = _mm_sub_ps(_mm_mul_ps(c, oi), _mm_mul_ps(s, orr));
        _mm_storeu_ps(x + k, _mm_add_ps(er, t1));
        _mm_storeu_ps(x + N - k - 3, Reverse(_mm_add_ps(ei, t2)));
        _mm_storeu_ps(x + M - k - 3, Reverse(_mm_sub_ps(er, t1)));
        _mm_storeu_ps(x + M + k, _mm_sub_ps(t2, ei));
    }
    RealPostScalar(zr, zi, x, M, k, half, rt);
}
#endif

// Complex passes of 2^mc points on (ar, ai) with b as the other buffer; true when the result is in b.
template <typename T> bool Passes(T* ar, T* ai, T* br, T* bi, int mc) {
    return PassesScalar(ar, ai, br, bi, mc, Cache<T>::Pass(mc));
}
#if QVX_FFT_SSE
template <> bool Passes<float>(float* ar, float* ai, float* br, float* bi, int mc) {
    if (mc < 4)
        return PassesScalar(ar, ai, br, bi, mc, Cache<float>::Pass(mc));
    return PassesSse(nullptr, ar, ai, br, bi, mc, Cache<float>::Pass(mc));
}
#endif

template <typename T> void RealForwardT(T* x, int m) {
    if (m <= 0)
        return;
    const size_t N = size_t(1) << m, M = N / 2;
    const int mc = m - 1;
    T* w = Cache<T>::Work().Get(4 * M);
    T *ar = w, *ai = w + M, *br = w + 2 * M, *bi = w + 3 * M;
    bool inB = false;
#if QVX_FFT_SSE
    if constexpr (std::is_same<T, float>::value) {
        if (mc >= 4) // the first pass reads the pairs of x straight, deinterleaving on the way
            inB = PassesSse(x, ar, ai, br, bi, mc, Cache<float>::Pass(mc));
    }
    if (!(std::is_same<T, float>::value && mc >= 4))
#endif
    {
        for (size_t i = 0; i < M; ++i) {
            ar[i] = x[2 * i];
            ai[i] = x[2 * i + 1];
        }
        inB = PassesScalar(ar, ai, br, bi, mc, Cache<T>::Pass(mc));
    }
    const T* zr = inB ? br : ar;
    const T* zi = inB ? bi : ai;
    const T z0r = zr[0], z0i = zi[0];
    x[0] = z0r + z0i;
    x[M] = z0r - z0i;
    if (M < 2)
        return;
#if QVX_FFT_SSE
    if constexpr (std::is_same<T, float>::value) {
        RealPostSse(zr, zi, x, M, Cache<float>::Real(m));
        return;
    }
#endif
    RealPostScalar(zr, zi, x, M, 1, M / 2, Cache<T>::Real(m));
}

} // namespace

void RealForward(float* x, int m) {
    RealForwardT(x, m);
}
void RealForward(double* x, int m) {
    RealForwardT(x, m);
}

void RealInversePacked(float* x, int m) {
    if (m <= 0)
        return;
    const size_t N = size_t(1) << m, M = N / 2;
    const int mc = m - 1;
    float* w = Cache<float>::Work().Get(4 * M);
    float *ar = w, *ai = w + M, *br = w + 2 * M, *bi = w + 3 * M;
    const RealTables<float>& rt = Cache<float>::Real(m);
    // Spectrum of the even/odd pairs, conjugated so that the forward passes invert it.
    const float x0 = x[0], xm = x[M];
    ar[0] = 0.5f * (x0 + xm);
    ai[0] = -0.5f * (x0 - xm);
    for (size_t k = 1; k < M; ++k) {
        const float a_r = x[k], a_i = x[N - k], b_r = x[M - k], b_i = x[M + k];
        const bool low = k <= M / 2;
        const float c = low ? rt.c[k] : -rt.c[M - k];
        const float s = low ? rt.s[k] : rt.s[M - k];
        const float er = 0.5f * (a_r + b_r), ei = 0.5f * (a_i - b_i);
        const float dr = a_r - b_r, di = a_i + b_i;
        const float orr = 0.5f * (dr * c - di * s), oi = 0.5f * (dr * s + di * c);
        ar[k] = er - oi;
        ai[k] = -(ei + orr);
    }
    const bool inB = Passes(ar, ai, br, bi, mc);
    const float* zr = inB ? br : ar;
    const float* zi = inB ? bi : ai;
    const float scale = 1.0f / float(M);
    for (size_t i = 0; i < M; ++i) {
        x[2 * i] = zr[i] * scale;
        x[2 * i + 1] = -zi[i] * scale;
    }
}

void ComplexForward(float* re, float* im, int m) {
    if (m <= 0)
        return;
    const size_t M = size_t(1) << m;
    float* w = Cache<float>::Work().Get(2 * M);
    if (Passes(re, im, w, w + M, m)) {
        std::memcpy(re, w, M * sizeof(float));
        std::memcpy(im, w + M, M * sizeof(float));
    }
}

void FreeTables() {
    std::lock_guard<std::mutex> lock(g_buildLock);
    for (int m = 0; m <= kMaxLog2; ++m) {
        delete g_passF[m].exchange(nullptr);
        delete g_passD[m].exchange(nullptr);
        delete g_realF[m].exchange(nullptr);
        delete g_realD[m].exchange(nullptr);
    }
    t_workF.Release();
    t_workD.Release();
}

} // namespace fftcore
