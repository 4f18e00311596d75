#include "dsp/section_kernel.h"

#include <algorithm>

namespace section_kernel {
namespace {

constexpr int kChunk = 256; // samples per pass, converted to double once

// SIMD lanes: two doubles (SSE2, always there on x86-64) or four (AVX, after a run-time check).
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));

#define QVX_INLINE inline __attribute__((always_inline))

// The kinds of section a pass runs: first order (b2 = a2 = 0), second order, and second order with
// b1 = 0 (the band-pass sections, zeros at z = 1 and -1). A term of a zero coefficient is left out:
// it adds a zero to the next term's product, which changes nothing but the sign of a zero.
enum Kind : unsigned char { kFirst, kSecond, kNoB1 };

// S sections over n values in place. c: 5 coefficients per section (b0 b1 b2 a1 a2), xh: the
// pair of past inputs, h: the pair of past inputs as stored (not read) and S pairs of past outputs.
// The feedback of the last output is added last: it is the one term on the path of the recursion, so
// the rest of the sum is ready when it arrives.
template <typename T, int S, int K> QVX_INLINE void Pass(const T* c, T* xh, T* h, T* buf, int n) {
    const T zero = T{} + 0.0;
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
            if (K == kSecond)
                t = k[1] * p1 + k[2] * p2 - k[4] * y2[s] + k[0] * v;
            else if (K == kNoB1)
                // The product that the b1 term would have been added to is taken alone, rounded
                // once as the full sum rounds it (an added zero keeps it a multiply-add of its own).
                t = (k[2] * p2 + zero) - k[4] * y2[s] + k[0] * v;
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

// Sections per pass: as many as keep their histories in the sixteen vector registers with the
// values in flight (more would spill them to the stack, on the path of the recursion).
constexpr int PassLength(unsigned char kind) {
    return kind == kFirst ? 6 : 3;
}

template <typename T, int K> QVX_INLINE void PassOf(int sections, const T* c, T* xh, T* h, T* buf, int n) {
    switch (sections) {
    case 1:
        Pass<T, 1, K>(c, xh, h, buf, n);
        break;
    case 2:
        Pass<T, 2, K>(c, xh, h, buf, n);
        break;
    case 3:
        Pass<T, 3, K>(c, xh, h, buf, n);
        break;
    case 4:
        Pass<T, 4, K>(c, xh, h, buf, n);
        break;
    case 5:
        Pass<T, 5, K>(c, xh, h, buf, n);
        break;
    default:
        Pass<T, 6, K>(c, xh, h, buf, n);
        break;
    }
}

// Runs of sections of one kind, each at most its pass length.
// A pass after the first takes as its past inputs the last outputs of the pass before as they were at
// the start of the block, kept aside before that pass overwrote them.
template <typename T>
QVX_INLINE void Passes(const T* c, T* h, T* buf, int n, int sections, const unsigned char* kinds) {
    T kept[2] = {h[0], h[1]};
    for (int first = 0; first < sections;) {
        const unsigned char kind = kinds[first];
        int len = 1;
        while (len < PassLength(kind) && first + len < sections && kinds[first + len] == kind)
            ++len;
        T in[2] = {kept[0], kept[1]};
        kept[0] = h[2 * (first + len)];
        kept[1] = h[2 * (first + len) + 1];
        if (kind == kFirst)
            PassOf<T, kFirst>(len, c + 5 * first, in, h + 2 * first, buf, n);
        else if (kind == kNoB1)
            PassOf<T, kNoB1>(len, c + 5 * first, in, h + 2 * first, buf, n);
        else
            PassOf<T, kSecond>(len, c + 5 * first, in, h + 2 * first, buf, n);
        if (first == 0) {
            h[0] = in[0];
            h[1] = in[1];
        }
        first += len;
    }
}

// The kinds a section may run as (a bit per kind), from its coefficients k: b0 b1 b2 a1 a2. Sections
// of several lanes run as the cheapest kind they all allow.
unsigned Allowed(const double* k) {
    unsigned m = 1u << kSecond;
    if (k[2] == 0.0 && k[4] == 0.0)
        m |= 1u << kFirst;
    if (k[1] == 0.0)
        m |= 1u << kNoB1;
    return m;
}

unsigned char Cheapest(unsigned allowed) {
    if (allowed & (1u << kFirst))
        return kFirst;
    return (allowed & (1u << kNoB1)) ? kNoB1 : kSecond;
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
    unsigned char kinds[kMaxSections];
    for (int s = 0; s < sections; ++s) {
        unsigned allowed = ~0u;
        for (int l = 0; l < W; ++l) {
            double k[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
            if (l < lanes && s < Sections(cs[l]))
                Pack(cs[l].coefficients[s], k);
            for (int j = 0; j < 5; ++j)
                c[5 * s + j][l] = k[j];
            allowed &= Allowed(k);
        }
        kinds[s] = Cheapest(allowed);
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
        Passes<V>(c, h, buf, n, sections, kinds);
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
    unsigned char kinds[kMaxSections];
    for (int s = 0; s < sections; ++s) {
        Pack(cascade.coefficients[s], c + 5 * s);
        kinds[s] = Cheapest(Allowed(c + 5 * s));
    }
    double buf[kChunk];
    for (int pos = 0; pos < count; pos += kChunk) {
        const int n = std::min(kChunk, count - pos);
        for (int i = 0; i < n; ++i)
            buf[i] = input[pos + i];
        Passes<double>(c, cascade.history, buf, n, sections, kinds);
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

typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

// Four rows of four floats into four columns.
QVX_INLINE void Transpose(F4& a, F4& b, F4& c, F4& d) {
    const F4 ab0 = __builtin_shuffle(a, b, I4{0, 4, 1, 5}), ab1 = __builtin_shuffle(a, b, I4{2, 6, 3, 7});
    const F4 cd0 = __builtin_shuffle(c, d, I4{0, 4, 1, 5}), cd1 = __builtin_shuffle(c, d, I4{2, 6, 3, 7});
    a = __builtin_shuffle(ab0, cd0, I4{0, 1, 4, 5});
    b = __builtin_shuffle(ab0, cd0, I4{2, 3, 6, 7});
    c = __builtin_shuffle(ab1, cd1, I4{0, 1, 4, 5});
    d = __builtin_shuffle(ab1, cd1, I4{2, 3, 6, 7});
}

QVX_INLINE F4 LoadF4(const float* p) {
    F4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

QVX_INLINE void StoreF4(float* p, const F4& v) {
    __builtin_memcpy(p, &v, sizeof v);
}

// A lane group over count samples, lane l reading inputs[l] (kShared: all the same input); V holds all
// of its lanes. The conversions are those of each lane on its own (float to double, the gain's
// product rounded to float), four samples at a time.
template <typename V, bool kShared>
QVX_INLINE void RunLanesT(LaneGroup& g, const float* const* inputs, float* const* outputs, int count) {
    static_assert(kLaneWidth == 4, "four lanes");
    V buf[kChunk];
    V gain;
    for (int l = 0; l < kLaneWidth; ++l)
        gain[l] = g.gain[l];
    bool written = true;
    for (int l = 0; l < g.lanes; ++l)
        written = written && outputs[l];
    for (int pos = 0; pos < count; pos += kChunk) {
        const int n = std::min(kChunk, count - pos);
        int i = 0;
        if (kShared) {
            for (; i < n; ++i)
                buf[i] = V{} + static_cast<double>(inputs[0][pos + i]);
        } else {
            for (; i + 4 <= n; i += 4) {
                F4 r0 = LoadF4(inputs[0] + pos + i), r1 = LoadF4(inputs[1] + pos + i);
                F4 r2 = LoadF4(inputs[2] + pos + i), r3 = LoadF4(inputs[3] + pos + i);
                Transpose(r0, r1, r2, r3);
                buf[i] = __builtin_convertvector(r0, V);
                buf[i + 1] = __builtin_convertvector(r1, V);
                buf[i + 2] = __builtin_convertvector(r2, V);
                buf[i + 3] = __builtin_convertvector(r3, V);
            }
            for (; i < n; ++i)
                for (int l = 0; l < kLaneWidth; ++l)
                    buf[i][l] = inputs[l][pos + i];
        }
        Passes<V>(g.c, g.h, buf, n, g.sections, g.kinds);
        i = 0;
        if (g.lanes == kLaneWidth && written)
            for (; i + 4 <= n; i += 4) {
                F4 r0 = __builtin_convertvector(buf[i] * gain, F4);
                F4 r1 = __builtin_convertvector(buf[i + 1] * gain, F4);
                F4 r2 = __builtin_convertvector(buf[i + 2] * gain, F4);
                F4 r3 = __builtin_convertvector(buf[i + 3] * gain, F4);
                Transpose(r0, r1, r2, r3);
                StoreF4(outputs[0] + pos + i, r0);
                StoreF4(outputs[1] + pos + i, r1);
                StoreF4(outputs[2] + pos + i, r2);
                StoreF4(outputs[3] + pos + i, r3);
            }
        for (int l = 0; l < g.lanes; ++l) {
            if (!outputs[l])
                continue;
            float* out = outputs[l] + pos;
            for (int j = i; j < n; ++j)
                out[j] = static_cast<float>(buf[j][l] * g.gain[l]);
        }
    }
}

// Without four-lane vectors the group runs in two halves of two lanes; a half that writes over an
// input of the other half runs second.
void RunLanesInHalves(LaneGroup& g, const float* const* inputs, float* const* outputs, int count) {
    constexpr int kHalf = kLaneWidth / 2;
    int order[2] = {0, 1};
    for (int l = 0; l < kHalf && l < g.lanes; ++l)
        for (int m = kHalf; m < kLaneWidth; ++m)
            if (outputs[l] && outputs[l] == inputs[m])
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
                buf[i][0] = inputs[base][pos + i];
                buf[i][1] = inputs[base + 1][pos + i];
            }
            Passes<V2>(c, h, buf, n, g.sections, g.kinds);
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

template <bool kShared>
__attribute__((target("avx"))) void RunLanesAvx(LaneGroup& g, const float* const* inputs,
                                                float* const* outputs, int count) {
    RunLanesT<LaneVector, kShared>(g, inputs, outputs, count);
}

template <bool kShared>
__attribute__((target("avx2,fma"))) void RunLanesFma(LaneGroup& g, const float* const* inputs,
                                                     float* const* outputs, int count) {
    RunLanesT<LaneVector, kShared>(g, inputs, outputs, count);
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
        unsigned allowed = ~0u;
        for (int l = 0; l < kLaneWidth; ++l) {
            double k[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
            if (l < n && s < Sections(cascades[l]))
                Pack(cascades[l].coefficients[s], k);
            for (int j = 0; j < 5; ++j)
                g.c[5 * s + j][l] = k[j];
            allowed &= Allowed(k);
        }
        g.kinds[s] = Cheapest(allowed);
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

void UnpackHistories(const LaneGroup& g, const Cascade* cascades, int n) {
    for (int l = 0; l < n && l < g.lanes; ++l)
        for (int p = 0; p <= Sections(cascades[l]); ++p)
            for (int j = 0; j < 2; ++j)
                cascades[l].history[2 * p + j] = g.h[2 * p + j][l];
}

void ClearLanes(LaneGroup& g) {
    g.lanes = 0;
    g.sections = 0;
    for (int s = 0; s < kLaneSections; ++s) {
        g.kinds[s] = kFirst;
        for (int j = 0; j < 5; ++j)
            g.c[5 * s + j] = LaneVector{} + (j == 0 ? 1.0 : 0.0);
    }
    for (LaneVector& h : g.h)
        h = LaneVector{};
    for (double& gain : g.gain)
        gain = 1.0;
}

void CopyLane(const LaneGroup& source, int from, LaneGroup& g, int to) {
    if (from < 0 || from >= kLaneWidth || to < 0 || to >= kLaneWidth)
        return;
    for (int s = 0; s < 5 * source.sections; ++s)
        g.c[s][to] = source.c[s][from];
    for (int p = 0; p < 2 * (source.sections + 1); ++p)
        g.h[p][to] = source.h[p][from];
    g.gain[to] = source.gain[from];
    g.lanes = std::max(g.lanes, to + 1);
    g.sections = std::max(g.sections, source.sections);
    for (int s = 0; s < g.sections; ++s) {
        unsigned allowed = ~0u;
        for (int l = 0; l < kLaneWidth; ++l) {
            const double k[5] = {g.c[5 * s][l], g.c[5 * s + 1][l], g.c[5 * s + 2][l], g.c[5 * s + 3][l],
                                 g.c[5 * s + 4][l]};
            allowed &= Allowed(k);
        }
        g.kinds[s] = Cheapest(allowed);
    }
}

void CopyHistories(const LaneGroup& g, int from, LaneGroup& target, int to) {
    if (from < 0 || from >= kLaneWidth || to < 0 || to >= kLaneWidth)
        return;
    for (int p = 0; p < 2 * (target.sections + 1); ++p)
        target.h[p][to] = g.h[p][from];
}

void RunLanes(LaneGroup& group, const float* input, float* const* outputs, int count) {
    RunLanesWith(BestIsa(), group, input, outputs, count);
}

void RunLanesWith(Isa isa, LaneGroup& group, const float* input, float* const* outputs, int count) {
    const float* inputs[kLaneWidth] = {input, input, input, input};
    RunLanesApartWith(isa, group, inputs, outputs, count);
}

void RunLanesApart(LaneGroup& group, const float* const* inputs, float* const* outputs, int count) {
    RunLanesApartWith(BestIsa(), group, inputs, outputs, count);
}

void RunLanesApartWith(Isa isa, LaneGroup& group, const float* const* inputs, float* const* outputs,
                       int count) {
    if (!inputs || !outputs || count <= 0 || group.lanes <= 0)
        return;
    // A lane past those in use reads the first lane's input (its output is not written).
    const float* in[kLaneWidth];
    for (int l = 0; l < kLaneWidth; ++l) {
        in[l] = l < group.lanes ? inputs[l] : inputs[0];
        if (!in[l])
            return;
    }
    bool shared = true;
    for (int l = 1; l < kLaneWidth; ++l)
        shared = shared && in[l] == in[0];
    switch (std::min(isa, BestIsa())) {
    case Isa::kAvx2Fma:
        (shared ? RunLanesFma<true> : RunLanesFma<false>)(group, in, outputs, count);
        break;
    case Isa::kAvx:
        (shared ? RunLanesAvx<true> : RunLanesAvx<false>)(group, in, outputs, count);
        break;
    default:
        RunLanesInHalves(group, in, outputs, count);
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
