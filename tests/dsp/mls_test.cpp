#include "dsp/mls_sequence.h"
#include "dsp/mls_taps.h"
#include "dsp/mls_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The +-1 sequence of order m from the generator (orders below 4 from the shared register directly).
std::vector<float> Sequence(int m) {
    const int L = (1 << m) - 1;
    std::vector<float> s(static_cast<size_t>(L));
    if (m >= 4) {
        CMLSSequence seq;
        seq.GenerateSequence(L, 1, 0);
        for (int i = 0; i < L; ++i)
            s[static_cast<size_t>(i)] = seq.m_pSamples[i];
    } else {
        unsigned reg = 1;
        for (int i = 0; i < L; ++i) {
            s[static_cast<size_t>(i)] = (reg & 1u) ? -1.0f : 1.0f;
            reg = ((reg << 1) | static_cast<unsigned>(__builtin_parity(reg & MLSTapMask(m)))) & ((1u << m) - 1);
        }
    }
    return s;
}

} // namespace

TEST(MLS, PeriodBalanceAndTwoValuedAutocorrelationForEveryOrder) {
    for (int m = 2; m <= 20; ++m) {
        const std::vector<float> s = Sequence(m);
        const long L = static_cast<long>(s.size());
        long minus = 0;
        for (float v : s)
            minus += v < 0;
        EXPECT_EQ(minus, 1L << (m - 1)) << "m=" << m;
        // Circular autocorrelation at a few lags (all lags for small orders).
        const long lags = m <= 10 ? L : 16;
        for (long lag = 0; lag < lags; ++lag) {
            const long k = m <= 10 ? lag : (lag * 7919) % L;
            long acc = 0;
            for (long i = 0; i < L; ++i)
                acc += static_cast<long>(s[static_cast<size_t>(i)] * s[static_cast<size_t>((i + k) % L)]);
            EXPECT_EQ(acc, k == 0 ? L : -1) << "m=" << m << " lag=" << k;
        }
    }
}

TEST(MLS, SequenceScalingAndLimits) {
    CMLSSequence s16;
    s16.GenerateSequence(15, 16, 7);
    ASSERT_NE(s16.m_pSamples, nullptr);
    EXPECT_EQ(s16.m_pSamples[0], -32768); // the first stage starts set
    EXPECT_EQ(s16.m_nByteSize, 30);
    EXPECT_EQ(s16.m_nValue, 7);
    CMLSSequence s8;
    s8.GenerateSequence(15, 8, 0);
    EXPECT_EQ(s8.m_pSamples[0], -128);
    EXPECT_EQ(s8.m_nByteSize, 15);
    CMLSSequence big;
    big.GenerateSequence(2000000, 16, 0);
    EXPECT_EQ(big.m_pSamples, nullptr);
    CMLSSequence odd;
    odd.GenerateSequence(1000, 16, 0); // no register of that period
    EXPECT_EQ(odd.m_pSamples, nullptr);
}

TEST(MLS, TransformOfTheSequenceIsAUnitImpulseAtItsDelay) {
    for (int m = 2; m <= 20; ++m) {
        const std::vector<float> s = Sequence(m);
        const int L = static_cast<int>(s.size());
        CMLSTransform t;
        ASSERT_EQ(t.setup(m), 1);
        const int delays[] = {0, 1, L / 3, L - 1};
        for (int d : delays) {
            std::vector<float> in(static_cast<size_t>(L)), out(static_cast<size_t>(L), 99.0f);
            for (int i = 0; i < L; ++i)
                in[static_cast<size_t>((i + d) % L)] = s[static_cast<size_t>(i)];
            ASSERT_EQ(t.transform(in.data(), out.data(), 0), 1);
            for (int i = 0; i < L; ++i) {
                const float want = i == d ? 1.0f : -1.0f / L;
                ASSERT_NEAR(out[static_cast<size_t>(i)], want, 1e-6f) << "m=" << m << " d=" << d << " i=" << i;
            }
        }
    }
}

TEST(MLS, TransformBeforeSetupAndUnknownOrder) {
    CMLSTransform t;
    float in[3] = {1, 1, 1}, out[3] = {5, 5, 5};
    EXPECT_EQ(t.transform(in, out, 0), 0);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(t.setup(21), 0);
    EXPECT_EQ(t.setup(1), 0);
}
