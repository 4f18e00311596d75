#include "dsp/first_order_bank.h"
#include "dsp/section_kernel.h"

#include <algorithm>

namespace {

typedef double V2 __attribute__((vector_size(16), may_alias));
typedef float F2 __attribute__((vector_size(8)));

// G pairs of lanes over n samples, read from and written to the lanes' own arrays (an odd lane
// count pads the last pair with a lane on zeros into a dummy). The terms are summed in the order of
// the section kernel, so the results are the kernel's to the last bit.
template <int G>
inline __attribute__((always_inline)) void RunPairs(const double* b0, const double* b1, const double* a1,
                                                    const double* gain, double* x1, double* y1,
                                                    const float* const* in, float* const* out, int n) {
    V2 k0[G], k1[G], k3[G], g2[G], px[G], py[G];
    for (int g = 0; g < G; ++g) {
        k0[g] = V2{b0[2 * g], b0[2 * g + 1]};
        k1[g] = V2{b1[2 * g], b1[2 * g + 1]};
        k3[g] = V2{a1[2 * g], a1[2 * g + 1]};
        g2[g] = V2{gain[2 * g], gain[2 * g + 1]};
        px[g] = V2{x1[2 * g], x1[2 * g + 1]};
        py[g] = V2{y1[2 * g], y1[2 * g + 1]};
    }
    for (int i = 0; i < n; ++i) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            const V2 v = V2{static_cast<double>(in[2 * g][i]), static_cast<double>(in[2 * g + 1][i])};
            const V2 t = k1[g] * px[g] + k0[g] * v;
            const V2 y = t - k3[g] * py[g];
            px[g] = v;
            py[g] = y;
            const F2 o = __builtin_convertvector(y * g2[g], F2);
            out[2 * g][i] = o[0];
            out[2 * g + 1][i] = o[1];
        }
    }
    for (int g = 0; g < G; ++g) {
        x1[2 * g] = px[g][0];
        x1[2 * g + 1] = px[g][1];
        y1[2 * g] = py[g][0];
        y1[2 * g + 1] = py[g][1];
    }
}

inline __attribute__((always_inline)) void RunAllT(int pairs, const double* b0, const double* b1,
                                                   const double* a1, const double* gain, double* x1,
                                                   double* y1, const float* const* in, float* const* out,
                                                   int n) {
    switch (pairs) {
    case 1:
        RunPairs<1>(b0, b1, a1, gain, x1, y1, in, out, n);
        break;
    case 2:
        RunPairs<2>(b0, b1, a1, gain, x1, y1, in, out, n);
        break;
    case 3:
        RunPairs<3>(b0, b1, a1, gain, x1, y1, in, out, n);
        break;
    default:
        RunPairs<4>(b0, b1, a1, gain, x1, y1, in, out, n);
        break;
    }
}

void RunAll(int pairs, const double* b0, const double* b1, const double* a1, const double* gain, double* x1,
            double* y1, const float* const* in, float* const* out, int n) {
    RunAllT(pairs, b0, b1, a1, gain, x1, y1, in, out, n);
}

// With fused multiply-adds, as the section kernel runs on a processor that has them: each lane still
// gives what its filter gives alone.
__attribute__((target("avx2,fma"))) void RunAllFma(int pairs, const double* b0, const double* b1,
                                                   const double* a1, const double* gain, double* x1,
                                                   double* y1, const float* const* in, float* const* out,
                                                   int n) {
    RunAllT(pairs, b0, b1, a1, gain, x1, y1, in, out, n);
}

} // namespace

bool CFirstOrderBank::add(CIIRfilter& filter) {
    if (m_lanes >= kLanes)
        return false;
    filter.prepare();
    if (!filter.filters() || filter.m_cascade || filter.sectionCount() != 1)
        return false;
    const CIIRSection& s = filter.section(0, 0);
    section_kernel::Coefficients c;
    if (!s.secondOrderCoefficients(c) || c.b2 != 0.0 || c.a2 != 0.0)
        return false;
    const int l = m_lanes++;
    m_b0[l] = c.b0;
    m_b1[l] = c.b1;
    m_a1[l] = c.a1;
    m_gain[l] = 1.0 * filter.outputGain();
    m_x1[l] = s.inputHistory()[0];
    m_y1[l] = s.outputHistory()[0];
    return true;
}

void CFirstOrderBank::resetLane(int lane) {
    if (lane < 0 || lane >= m_lanes)
        return;
    m_x1[lane] = 0.0;
    m_y1[lane] = 0.0;
}

void CFirstOrderBank::process(const float* const* inputs, float* const* outputs, int count) {
    if (m_lanes <= 0 || !inputs || !outputs || count <= 0)
        return;
    const int pairs = (m_lanes + 1) / 2;
    // A padding lane passes zeros through: b0 = 1, the rest 0.
    for (int l = m_lanes; l < 2 * pairs; ++l) {
        m_b0[l] = 1.0;
        m_b1[l] = m_a1[l] = m_x1[l] = m_y1[l] = 0.0;
        m_gain[l] = 1.0;
    }
    const bool fma = section_kernel::BestIsa() == section_kernel::Isa::kAvx2Fma;
    static const float zeros[kPiece] = {};
    alignas(16) float dummy[kPiece];
    for (int pos = 0; pos < count; pos += kPiece) {
        const int n = std::min(kPiece, count - pos);
        const float* in[kLanes];
        float* out[kLanes];
        for (int l = 0; l < 2 * pairs; ++l) {
            in[l] = l < m_lanes ? inputs[l] + pos : zeros;
            out[l] = l < m_lanes ? outputs[l] + pos : dummy;
        }
        if (fma)
            RunAllFma(pairs, m_b0, m_b1, m_a1, m_gain, m_x1, m_y1, in, out, n);
        else
            RunAll(pairs, m_b0, m_b1, m_a1, m_gain, m_x1, m_y1, in, out, n);
    }
}
