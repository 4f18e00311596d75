#include "dsp/mls_transform.h"

#include "dsp/mls_taps.h"

#include <cstddef>

CMLSTransform::CMLSTransform() {
    for (int i = 0; i < 24; ++i)
        m_stageSizes[i] = 1 << i;
}

int CMLSTransform::setup(int m) {
    const unsigned mask = MLSTapMask(m);
    if (!mask)
        return 0;
    release();
    m_nPoints = 1 << m;
    m_nOrder = m;
    const int L = m_nPoints - 1;
    m_inputPermutation.assign(static_cast<size_t>(L), 0);
    m_outputPermutation.assign(static_cast<size_t>(L), 0);
    m_work.assign(static_cast<size_t>(m_nPoints), 0.0f);
    m_bAllocated = 1;

    // Input permutation: the register state (1..2^m-1) at each time index.
    const unsigned top = 1u << (m - 1);
    unsigned tapValues = 0;
    for (int s = 0; s < m; ++s)
        if (mask & (1u << s))
            tapValues |= 1u << (m - 1 - s);
    unsigned state = top;
    for (int i = 0; i < L; ++i) {
        m_inputPermutation[state - 1] = i;
        const unsigned feedback = __builtin_parity(tapValues & state) ? top : 0u;
        state = feedback | (state >> 1);
    }

    // Output permutation from the shift list.
    std::vector<unsigned> list(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
        list[static_cast<size_t>(j)] = 1u << (m - 1 - j);
    for (int i = 0; i < L; ++i) {
        unsigned d = 0;
        for (int s = 0; s < m; ++s)
            if (mask & (1u << s))
                d ^= list[static_cast<size_t>(s)];
        m_outputPermutation[static_cast<size_t>(L - 1 - i)] = static_cast<int>(d);
        for (int j = m - 1; j > 0; --j)
            list[static_cast<size_t>(j)] = list[static_cast<size_t>(j - 1)];
        list[0] = d;
    }
    return 1;
}

void CMLSTransform::release() {
    if (!m_bAllocated)
        return;
    m_inputPermutation.clear();
    m_outputPermutation.clear();
    m_work.clear();
    m_inputPermutation.shrink_to_fit();
    m_outputPermutation.shrink_to_fit();
    m_work.shrink_to_fit();
    m_bAllocated = 0;
}

int CMLSTransform::transform(const float* input, float* output, unsigned offset) {
    if (!m_bAllocated)
        return 0;
    const unsigned L = static_cast<unsigned>(m_nPoints - 1);
    float* w = m_work.data();
    w[0] = 0.0f;
    offset %= L;
    for (unsigned i = 0; i < L; ++i) {
        unsigned k = offset + static_cast<unsigned>(m_inputPermutation[i]);
        if (k >= L)
            k -= L;
        w[i + 1] = input[k];
    }
    const int n = m_nPoints;
    for (int a = 2; a <= n; a <<= 1) {
        const int half = a >> 1;
        for (int k = 0; k < n; k += a) {
            float* lo = w + k;
            float* hi = w + k + half;
            for (int j = 0; j < half; ++j) {
                const float x = hi[j];
                hi[j] = lo[j] - x;
                lo[j] = lo[j] + x;
            }
        }
    }
    const float length = static_cast<float>(L);
    for (unsigned i = 0; i < L; ++i)
        output[i] = w[m_outputPermutation[i]] / length;
    return 1;
}
