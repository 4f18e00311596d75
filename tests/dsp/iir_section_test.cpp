#include "dsp/biquad_state.h"
#include "dsp/decimator.h"
#include "dsp/delay_line.h"
#include "dsp/iir_section.h"
#include "dsp/power_of_two.h"
#include "dsp/processing_block.h"
#include "dsp/upsampler.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IIRSection, SingleCoefficientScalesWithoutMemory) {
    CIIRSection s;
    const double b[] = {0.5}, a[] = {1.0};
    s.setCoefficients(1, 1, b, a);
    std::vector<float> x = {1, 2, -4, 0, 8};
    s.process(x.data(), 5);
    EXPECT_EQ(x, (std::vector<float>{0.5f, 1.0f, -2.0f, 0.0f, 4.0f}));
}

TEST(IIRSection, DifferenceEquationAcrossBlocksAndIgnoresA0) {
    // y = x + 0.5 x1 - 0.25 y1; a0 given as 7 must not be read.
    const double b[] = {1.0, 0.5}, a[] = {7.0, 0.25};
    CIIRSection whole, split;
    whole.setCoefficients(2, 2, b, a);
    split.setCoefficients(2, 2, b, a);
    std::vector<float> x(64);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>((i * 37 % 11) - 5);
    std::vector<float> ref(x.size());
    double x1 = 0, y1 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = x[i] + 0.5 * x1 - 0.25 * y1;
        ref[i] = static_cast<float>(y);
        x1 = x[i];
        y1 = y;
    }
    std::vector<float> w = x, sp = x;
    whole.process(w.data(), 64);
    split.process(sp.data(), 13);
    split.process(sp.data() + 13, 51);
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_FLOAT_EQ(w[i], ref[i]) << i;
        EXPECT_FLOAT_EQ(sp[i], ref[i]) << i;
    }
}

TEST(IIRSection, GeneralOrderMatchesReference) {
    // A fourth-order section takes the general path.
    const double b[] = {0.1, 0.2, 0.3, 0.2, 0.1}, a[] = {1.0, -0.5, 0.3, -0.1, 0.05};
    CIIRSection s;
    s.m_copyMode = 1;
    s.setCoefficients(5, 5, b, a);
    std::vector<float> x(40, 0.0f);
    x[0] = 1.0f;
    x[7] = -2.0f;
    std::vector<double> xs(x.begin(), x.end()), ys(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        double y = 0;
        for (int k = 0; k < 5; ++k)
            if (n >= static_cast<size_t>(k))
                y += b[k] * xs[n - k];
        for (int k = 1; k < 5; ++k)
            if (n >= static_cast<size_t>(k))
                y -= a[k] * ys[n - k];
        ys[n] = y;
    }
    s.process(x.data(), 40);
    for (size_t n = 0; n < x.size(); ++n)
        EXPECT_NEAR(x[n], ys[n], 1e-6) << n;
}

TEST(IIRSection, ShorterCoefficientsStartFromSilence) {
    const double b4[] = {1, 1, 1, 1}, a4[] = {1, -0.9, 0.2, 0.1};
    CIIRSection s;
    s.m_copyMode = 1;
    s.setCoefficients(4, 4, b4, a4);
    std::vector<float> x(20, 1.0f);
    s.process(x.data(), 20);
    const double b2[] = {1, 1}, a2[] = {1, 0};
    s.setCoefficients(2, 2, b2, a2);
    std::vector<float> y = {1, 0, 0};
    s.process(y.data(), 3);
    EXPECT_EQ(y, (std::vector<float>{1, 1, 0}));
}

TEST(IIRSection, CopyModesAndRelease) {
    double b[] = {2.0, 0.0}, a[] = {1.0, 0.0};
    CIIRSection byRef, byCopy;
    byCopy.m_copyMode = 1;
    byRef.setCoefficients(2, 2, b, a);
    byCopy.setCoefficients(2, 2, b, a);
    b[0] = 3.0; // the referencing section follows the caller's array, the copy does not
    float x = 1.0f, y = 1.0f;
    byRef.process(&x, 1);
    byCopy.process(&y, 1);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // Loading a section from its own copies is safe.
    byCopy.setCoefficients(2, 2, byCopy.ownNumerator(), byCopy.ownDenominator());
    EXPECT_DOUBLE_EQ(byCopy.numerator()[0], 2.0);
    byCopy.release();
    EXPECT_FALSE(byCopy.hasCoefficients());
    float z = 5.0f;
    byCopy.process(&z, 1); // without coefficients the block stays as it is
    EXPECT_FLOAT_EQ(z, 5.0f);
}

TEST(Decimator, FactorThreeCarriesPosition) {
    CDecimator d;
    d.init(3);
    std::vector<float> a(10), b(10);
    for (int i = 0; i < 10; ++i) {
        a[i] = static_cast<float>(i);
        b[i] = static_cast<float>(10 + i);
    }
    ASSERT_EQ(d.process(a.data(), 10), 4);
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 4), (std::vector<float>{0, 3, 6, 9}));
    ASSERT_EQ(d.process(b.data(), 10), 3);
    EXPECT_EQ(std::vector<float>(b.begin(), b.begin() + 3), (std::vector<float>{12, 15, 18}));
    EXPECT_EQ(d.m_position, 1);
}

TEST(Decimator, BlockShorterThanFactorKeepsNothingButCounts) {
    CDecimator d;
    d.init(8);
    float x[3] = {1, 2, 3};
    EXPECT_EQ(d.process(x, 3), 1); // sample 0
    EXPECT_EQ(d.m_position, 5);
    EXPECT_EQ(d.process(x, 3), 0);
    EXPECT_EQ(d.m_position, 2);
    EXPECT_EQ(d.process(x, 3), 1);
    EXPECT_FLOAT_EQ(x[0], 3.0f);
}

TEST(Upsampler, ZeroStuffingScalesByFactor) {
    CUpsampler u;
    u.setFactor(3);
    std::vector<float> x(6, -1.0f);
    x[0] = 1.0f;
    x[1] = 2.0f;
    ASSERT_EQ(u.process(x.data(), 2), 6);
    EXPECT_EQ(x, (std::vector<float>{0, 0, 3, 0, 0, 6}));
}

TEST(DelayLine, DelaysAcrossBlocksAndChunks) {
    CDelayLine d;
    d.setDelay(5);
    std::vector<float> x(8);
    for (int i = 0; i < 8; ++i)
        x[i] = static_cast<float>(i + 1);
    std::vector<float> y = x;
    d.process(y.data(), 8); // off: unchanged
    EXPECT_EQ(y, x);
    d.m_enable = 1;
    d.process(y.data(), 8);
    EXPECT_EQ(y, (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 3}));
    // A block longer than the chunk length keeps the order.
    std::vector<float> big(3000);
    for (int i = 0; i < 3000; ++i)
        big[i] = static_cast<float>(100 + i);
    d.process(big.data(), 3000);
    EXPECT_EQ(big[0], 4.0f);
    EXPECT_EQ(big[4], 8.0f);
    EXPECT_EQ(big[5], 100.0f);
    EXPECT_EQ(big[2999], 100.0f + 2994);
}

TEST(PowerOfTwo, Table) {
    EXPECT_FALSE(IsPowerOfTwo(1));
    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(6));
    EXPECT_FALSE(IsPowerOfTwo(-8));
    EXPECT_TRUE(IsPowerOfTwo(2));
    EXPECT_TRUE(IsPowerOfTwo(1024));
    EXPECT_TRUE(IsPowerOfTwo(1024.7));
    EXPECT_FALSE(IsPowerOfTwo(1.9));
}

TEST(ProcessingBlock, BaseDoesNothing) {
    CProcessingBlock b;
    float x[2] = {1, 2};
    b.process(x, 2);
    EXPECT_FLOAT_EQ(x[1], 2.0f);
    EXPECT_EQ(b.m_sampleRate, -1.0);
    EXPECT_EQ(b.m_designedRate, -2.0);
}

TEST(BiquadStep, DirectFormTwoCarriesState) {
    CBiquadCoefficients c;
    c.b0 = 0.5;
    c.b1 = 0.25;
    c.b2 = 0.125;
    c.a1 = -0.5;
    c.a2 = 0.1;
    std::vector<float> x(30);
    for (int i = 0; i < 30; ++i)
        x[i] = static_cast<float>((i % 7) - 3);
    CBiquadState s1, s2;
    std::vector<float> whole(30), split(30);
    BiquadStep(x.data(), whole.data(), 30, c, 2.0, s1);
    BiquadStep(x.data(), split.data(), 11, c, 2.0, s2);
    BiquadStep(x.data() + 11, split.data() + 11, 19, c, 2.0, s2);
    // Reference: direct form I of 2 x through the same coefficients.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 30; ++i) {
        const double xi = 2.0 * x[i];
        const double y = c.b0 * xi + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = xi;
        y2 = y1;
        y1 = y;
        EXPECT_NEAR(whole[i], y, 1e-5);
        EXPECT_FLOAT_EQ(split[i], whole[i]);
    }
    s1.clear();
    EXPECT_EQ(s1.w1, 0.0);
}

TEST(BiquadStep, SectionWithItsOwnCoefficientsAndGain) {
    std::vector<float> x(40);
    for (int i = 0; i < 40; ++i)
        x[i] = static_cast<float>((i % 5) - 2);
    // A new section passes the input unchanged.
    CBiquadState identity;
    std::vector<float> y(40);
    identity.Process(x.data(), y.data(), 40);
    EXPECT_EQ(y, x);
    // Its own coefficients and gain give BiquadStep's result, in place and across blocks.
    CBiquadState s;
    s.b0 = 0.3;
    s.b1 = -0.2;
    s.b2 = 0.1;
    s.a1 = -0.7;
    s.a2 = 0.2;
    s.gain = 1.5;
    CBiquadCoefficients c;
    c.b0 = 0.3;
    c.b1 = -0.2;
    c.b2 = 0.1;
    c.a1 = -0.7;
    c.a2 = 0.2;
    CBiquadState reference;
    std::vector<float> expect(40), inPlace = x;
    BiquadStep(x.data(), expect.data(), 40, c, 1.5, reference);
    s.Process(inPlace.data(), inPlace.data(), 25);
    s.Process(inPlace.data() + 25, inPlace.data() + 25, 15);
    EXPECT_EQ(inPlace, expect);
    s.clear();
    EXPECT_EQ(s.w1, 0.0);
    EXPECT_EQ(s.w2, 0.0);
    EXPECT_EQ(s.b0, 0.3);
}
