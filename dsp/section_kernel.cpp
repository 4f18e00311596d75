#include "dsp/section_kernel.h"

#include <algorithm>

namespace section_kernel {
namespace {

constexpr int kChunk = 256; // samples per pass, converted to double once
constexpr int kPass = 8;    // sections per pass: their histories fit in registers

// SIMD lanes: two doubles (SSE2, always there on x86-64) or four (AVX, after a run-time check).
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));

#define QVX_INLINE inline __attribute__((always_inline))

// S sections over n values in place. c: 5 coefficients per section (b0 b1 b2 a1 a2), xh: the
// pair of past inputs, h: the pair of past inputs as stored (not read) and S pairs of past outputs. kSecond
// false: all S sections are of first order (b2 = a2 = 0), and their terms are left out. The feedback of the
// last output is added last: it is the one term on the path of the recursion, so the rest of the sum is ready
// when it arrives.
template <typename T, int S, bool kSecond> QVX_INLINE void Pass(const T* c, T* xh, T* h, T* buf, int n) {
    T x1 = xh[0], x2 = xh[1];
    T y1[S], y2[S];
#pragma GCC unroll 8
    for (int s = 0; s < S; ++s) {
        y1[s] = h[2 + 2 * s];
        y2[s] = h[3 + 2 * s];
    }
    for (int i = 0; i < n; ++i) {
        T v = buf[i];
        T p1 = x1, p2 = x2;
        x2 = x1;
        x1 = v;
#pragma GCC unroll 8
        for (int s = 0; s < S; ++s) {
            const T* k = c + 5 * s;
            T t;
            if (kSecond)
                t = k[1] * p1 + k[2] * p2 - k[4] * y2[s] + k[0] * v;
            else
                t = k[1] * p1 + k[0] * v;
            const T y = t - k[3] * y1[s];
            p1 = y1[s];
            p2 = y2[s];
            y2[s] = y1[s];
            y1[s] = y;
            v = y;
        }
        buf[i] = v;
    }
    xh[0] = x1;
    xh[1] = x2;
#pragma GCC unroll 8
    for (int s = 0; s < S; ++s) {
        h[2 + 2 * s] = y1[s];
        h[3 + 2 * s] = y2[s];
    }
}

template <typename T, bool kSecond>
QVX_INLINE void PassOf(int sections, const T* c, T* xh, T* h, T* buf, int n) {
    switch (sections) {
    case 1:
        Pass<T, 1, kSecond>(c, xh, h, buf, n);
        break;
    case 2:
        Pass<T, 2, kSecond>(c, xh, h, buf, n);
        break;
    case 3:
        Pass<T, 3, kSecond>(c, xh, h, buf, n);
        break;
    case 4:
        Pass<T, 4, kSecond>(c, xh, h, buf, n);
        break;
    case 5:
        Pass<T, 5, kSecond>(c, xh, h, buf, n);
        break;
    case 6:
        Pass<T, 6, kSecond>(c, xh, h, buf, n);
        break;
    case 7:
        Pass<T, 7, kSecond>(c, xh, h, buf, n);
        break;
    default:
        Pass<T, 8, kSecond>(c, xh, h, buf, n);
        break;
    }
}

// Runs of up to kPass sections; a run of first-order sections (firstOrder[s] set) skips their
// second-order terms.
// A pass after the first takes as its past inputs the last outputs of the pass before as they were at
// the start of the block, kept aside before that pass overwrote them.
template <typename T>
QVX_INLINE void Passes(const T* c, T* h, T* buf, int n, int sections, const bool* firstOrder) {
    T kept[2] = {h[0], h[1]};
    for (int first = 0; first < sections;) {
        const bool low = firstOrder[first];
        int len = 1;
        while (len < kPass && first + len < sections && firstOrder[first + len] == low)
            ++len;
        T in[2] = {kept[0], kept[1]};
        kept[0] = h[2 * (first + len)];
        kept[1] = h[2 * (first + len) + 1];
        if (low)
            PassOf<T, false>(len, c + 5 * first, in, h + 2 * first, buf, n);
        else
            PassOf<T, true>(len, c + 5 * first, in, h + 2 * first, buf, n);
        if (first == 0) {
            h[0] = in[0];
            h[1] = in[1];
        }
        first += len;
    }
}

int Sections(const Cascade& c) {
    return std::max(0, std::min(c.sections, kMaxSections));
}

void Pack(const Coefficients& k, double* c) {
    c[0] = k.b0;
    c[1] = k.b1;
    c[2] = k.b2;
    c[3] = k.a1;
    c[4] = k.a2;
}

// W cascades (lanes of V) over one input; lanes past `lanes` and sections past a cascade's own count
// are pass-through sections (b0 = 1, the rest 0), which leave the value exactly as it is.
template <typename V, int W>
QVX_INLINE void RunGroup(const Cascade* cs, int lanes, const float* input, int count) {
    int sections = 0;
    for (int l = 0; l < lanes; ++l)
        sections = std::max(sections, Sections(cs[l]));
    V c[5 * kMaxSections];
    V h[2 * (kMaxSections + 1)];
    bool firstOrder[kMaxSections];
    for (int s = 0; s < sections; ++s) {
        firstOrder[s] = true;
        for (int l = 0; l < W; ++l) {
            double k[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
            if (l < lanes && s < Sections(cs[l]))
                Pack(cs[l].coefficients[s], k);
            for (int j = 0; j < 5; ++j)
                c[5 * s + j][l] = k[j];
            firstOrder[s] = firstOrder[s] && k[2] == 0.0 && k[4] == 0.0;
        }
    }
    for (int p = 0; p <= sections; ++p)
        for (int l = 0; l < W; ++l)
            for (int j = 0; j < 2; ++j)
                h[2 * p + j][l] = (l < lanes && p <= Sections(cs[l])) ? cs[l].history[2 * p + j] : 0.0;
    V buf[kChunk];
    for (int pos = 0; pos < count; pos += kChunk) {
        const int n = std::min(kChunk, count - pos);
        for (int i = 0; i < n; ++i) {
            const double x = input[pos + i];
            for (int l = 0; l < W; ++l)
                buf[i][l] = x;
        }
        Passes<V>(c, h, buf, n, sections, firstOrder);
        for (int l = 0; l < lanes; ++l) {
            const double g = cs[l].gain;
            float* out = cs[l].output + pos;
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float>(buf[i][l] * g);
        }
    }
    for (int l = 0; l < lanes; ++l)
        for (int p = 0; p <= Sections(cs[l]); ++p)
            for (int j = 0; j < 2; ++j)
                cs[l].history[2 * p + j] = h[2 * p + j][l];
}

QVX_INLINE void RunOneT(const Cascade& cascade, const float* input, int count) {
    if (!input || !cascade.output || count <= 0)
        return;
    const int sections = Sections(cascade);
    double c[5 * kMaxSections];
    bool firstOrder[kMaxSections];
    for (int s = 0; s < sections; ++s) {
        Pack(cascade.coefficients[s], c + 5 * s);
        firstOrder[s] = c[5 * s + 2] == 0.0 && c[5 * s + 4] == 0.0;
    }
    double buf[kChunk];
    for (int pos = 0; pos < count; pos += kChunk) {
        const int n = std::min(kChunk, count - pos);
        for (int i = 0; i < n; ++i)
            buf[i] = input[pos + i];
        Passes<double>(c, cascade.history, buf, n, sections, firstOrder);
        float* out = cascade.output + pos;
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<float>(buf[i] * cascade.gain);
    }
}

void RunOne(const Cascade& cascade, const float* input, int count) {
    RunOneT(cascade, input, count);
}

void RunTwo(const Cascade* cs, int lanes, const float* input, int count) {
    RunGroup<V2, 2>(cs, lanes, input, count);
}

// Every width again with fused multiply-adds (one rounding less per term, a shorter recursion). On a
// processor that has them every path takes them, so that a filter run alone and the same filter run
// beside others still give the same values.
__attribute__((target("avx2,fma"))) void RunOneFma(const Cascade& cascade, const float* input, int count) {
    RunOneT(cascade, input, count);
}

__attribute__((target("avx2,fma"))) void RunTwoFma(const Cascade* cs, int lanes, const float* input,
                                                   int count) {
    RunGroup<V2, 2>(cs, lanes, input, count);
}

__attribute__((target("avx"))) void RunFour(const Cascade* cs, int lanes, const float* input, int count) {
    RunGroup<V4, 4>(cs, lanes, input, count);
}

__attribute__((target("avx2,fma"))) void RunFourFma(const Cascade* cs, int lanes, const float* input,
                                                    int count) {
    RunGroup<V4, 4>(cs, lanes, input, count);
}

// A lane group over count samples; V holds all of its lanes.
template <typename V>
QVX_INLINE void RunLanesT(LaneGroup& g, const float* input, float* const* outputs, int count) {
    V buf[kChunk];
    for (int pos = 0; pos < count; pos += kChunk) {
        const int n = std::min(kChunk, count - pos);
        for (int i = 0; i < n; ++i) {
            const double x = input[pos + i];
            for (int l = 0; l < kLaneWidth; ++l)
                buf[i][l] = x;
        }
        Passes<V>(g.c, g.h, buf, n, g.sections, g.firstOrder);
        for (int l = 0; l < g.lanes; ++l) {
            if (!outputs[l])
                continue;
            const double gain = g.gain[l];
            float* out = outputs[l] + pos;
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float>(buf[i][l] * gain);
        }
    }
}

// Without four-lane vectors the group runs in two halves of two lanes; the half that writes over the
// input runs second.
void RunLanesInHalves(LaneGroup& g, const float* input, float* const* outputs, int count) {
    constexpr int kHalf = kLaneWidth / 2;
    int order[2] = {0, 1};
    for (int l = 0; l < kHalf && l < g.lanes; ++l)
        if (outputs[l] == input)
            order[0] = 1, order[1] = 0;
    for (int half : order) {
        const int base = half * kHalf;
        if (base >= g.lanes)
            continue;
        V2 c[5 * kLaneSections], h[2 * (kLaneSections + 1)];
        for (int s = 0; s < 5 * g.sections; ++s)
            for (int l = 0; l < kHalf; ++l)
                c[s][l] = g.c[s][base + l];
        for (int p = 0; p < 2 * (g.sections + 1); ++p)
            for (int l = 0; l < kHalf; ++l)
                h[p][l] = g.h[p][base + l];
        V2 buf[kChunk];
        for (int pos = 0; pos < count; pos += kChunk) {
            const int n = std::min(kChunk, count - pos);
            for (int i = 0; i < n; ++i) {
                const double x = input[pos + i];
                buf[i][0] = x;
                buf[i][1] = x;
            }
            Passes<V2>(c, h, buf, n, g.sections, g.firstOrder);
            for (int l = 0; l < kHalf && base + l < g.lanes; ++l) {
                if (!outputs[base + l])
                    continue;
                const double gain = g.gain[base + l];
                float* out = outputs[base + l] + pos;
                for (int i = 0; i < n; ++i)
                    out[i] = static_cast<float>(buf[i][l] * gain);
            }
        }
        for (int p = 0; p < 2 * (g.sections + 1); ++p)
            for (int l = 0; l < kHalf; ++l)
                g.h[p][base + l] = h[p][l];
    }
}

__attribute__((target("avx"))) void RunLanesAvx(LaneGroup& g, const float* input, float* const* outputs,
                                                int count) {
    RunLanesT<LaneVector>(g, input, outputs, count);
}

__attribute__((target("avx2,fma"))) void RunLanesFma(LaneGroup& g, const float* input, float* const* outputs,
                                                     int count) {
    RunLanesT<LaneVector>(g, input, outputs, count);
}

} // namespace

bool PackLanes(const Cascade* cascades, int n, LaneGroup& g) {
    g.lanes = 0;
    g.sections = 0;
    if (!cascades || n < 0 || n > kLaneWidth)
        return false;
    int sections = 0;
    for (int l = 0; l < n; ++l) {
        if (cascades[l].sections > kLaneSections)
            return false;
        sections = std::max(sections, Sections(cascades[l]));
    }
    for (int s = 0; s < sections; ++s) {
        g.firstOrder[s] = true;
        for (int l = 0; l < kLaneWidth; ++l) {
            double k[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
            if (l < n && s < Sections(cascades[l]))
                Pack(cascades[l].coefficients[s], k);
            for (int j = 0; j < 5; ++j)
                g.c[5 * s + j][l] = k[j];
            g.firstOrder[s] = g.firstOrder[s] && k[2] == 0.0 && k[4] == 0.0;
        }
    }
    for (int p = 0; p <= sections; ++p)
        for (int l = 0; l < kLaneWidth; ++l)
            for (int j = 0; j < 2; ++j)
                g.h[2 * p + j][l] =
                    (l < n && p <= Sections(cascades[l])) ? cascades[l].history[2 * p + j] : 0.0;
    for (int l = 0; l < kLaneWidth; ++l)
        g.gain[l] = l < n ? cascades[l].gain : 1.0;
    g.lanes = n;
    g.sections = sections;
    return true;
}

void RunLanes(LaneGroup& group, const float* input, float* const* outputs, int count) {
    RunLanesWith(BestIsa(), group, input, outputs, count);
}

void RunLanesWith(Isa isa, LaneGroup& group, const float* input, float* const* outputs, int count) {
    if (!input || !outputs || count <= 0 || group.lanes <= 0)
        return;
    switch (std::min(isa, BestIsa())) {
    case Isa::kAvx2Fma:
        RunLanesFma(group, input, outputs, count);
        break;
    case Isa::kAvx:
        RunLanesAvx(group, input, outputs, count);
        break;
    default:
        RunLanesInHalves(group, input, outputs, count);
        break;
    }
}

Isa BestIsa() {
    static const Isa best = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? Isa::kAvx2Fma
                            : __builtin_cpu_supports("avx")                                 ? Isa::kAvx
                                                                                            : Isa::kSse2;
    return best;
}

void Run(const Cascade& cascade, const float* input, int count) {
    if (BestIsa() == Isa::kAvx2Fma)
        RunOneFma(cascade, input, count);
    else
        RunOne(cascade, input, count);
}

void RunSideBySide(const Cascade* cascades, int n, const float* input, int count) {
    RunSideBySideWith(BestIsa(), cascades, n, input, count);
}

void RunSideBySideWith(Isa isa, const Cascade* cascades, int n, const float* input, int count) {
    if (!cascades || !input || count <= 0)
        return;
    isa = std::min(isa, BestIsa());
    int inPlace = -1;
    for (int i = 0; i < n; ++i)
        if (cascades[i].output == input)
            inPlace = i;
    const bool four = isa != Isa::kSse2;
    int i = 0;
    while (i < n) {
        const int left = n - i;
        const int lanes = (four && left >= 3) ? std::min(4, left) : std::min(2, left);
        Cascade group[4];
        for (int l = 0; l < lanes; ++l)
            group[l] = cascades[LastMovedToEnd(i + l, n, inPlace)];
        const bool fma = isa == Isa::kAvx2Fma;
        if (lanes >= 3)
            (fma ? RunFourFma : RunFour)(group, lanes, input, count);
        else if (lanes == 2)
            (fma ? RunTwoFma : RunTwo)(group, 2, input, count);
        else
            (fma ? RunOneFma : RunOne)(group[0], input, count);
        i += lanes;
    }
}

} // namespace section_kernel
