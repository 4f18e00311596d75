#include "dsp/sweep_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(SweepGenerator, InstantaneousFrequencyFollowsTheExponentialLaw) {
    // Measured from the signal itself: the time between zero crossings gives the frequency, which
    // must be f1 * (f2/f1)^(t/n) at the middle of each half cycle.
    const int n = 96000;
    const double f1 = 100.0 / 48000, f2 = 2000.0 / 48000;
    CSweepGenerator g(n, f1, f2);
    const float* s = g.samples();
    std::vector<double> crossings;
    for (int i = 200; i < n - 200; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            crossings.push_back(i - 1 + s[i - 1] / (s[i - 1] - s[i]));
    ASSERT_GT(crossings.size(), 100u);
    double worst = 0;
    for (size_t k = 1; k < crossings.size(); ++k) {
        const double f = 0.5 / (crossings[k] - crossings[k - 1]);
        const double t = 0.5 * (crossings[k] + crossings[k - 1]);
        const double law = f1 * std::pow(f2 / f1, t / n);
        worst = std::fmax(worst, std::fabs(f / law - 1.0));
    }
    EXPECT_LT(worst, 1e-3);
    float peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::fmax(peak, std::fabs(s[i]));
    EXPECT_FLOAT_EQ(peak, 1.0f);
}

TEST(SweepGenerator, SoftEdgesAndRegeneration) {
    const double f = 0.01;
    CSweepGenerator g(1000, f, f); // f1 = f2: a sine starting at phase f cycles
    const float first = g.samples()[0];
    EXPECT_NEAR(first, 0.0016 * std::sin(6.2831855f * static_cast<float>(f)), 1e-6);
    g.samples()[500] = 42.0f;
    g.setup(1000, f, f); // unchanged: no regeneration
    EXPECT_EQ(g.samples()[500], 42.0f);
    g.setup(1000, f, 0.02); // f2 alone changed
    EXPECT_NE(g.samples()[500], 42.0f);
}

TEST(SweepGenerator, TaperLongerThanTheSweepStaysInsideTheArray) {
    // T = 100 and length 60: the edges apply (100 < 120) but must not reach past the 60 samples.
    CSweepGenerator g(60, 0.01, 0.2);
    for (int i = 0; i < 60; ++i)
        EXPECT_LE(std::fabs(g.samples()[i]), 1.0f);
    EXPECT_LT(std::fabs(g.samples()[0]), 0.01f);
    // Length 50: 100 >= 2 * 50, so no edges: the same as a sweep generated with the taper off.
    CSweepGenerator none(50, 0.01, 0.2);
    CSweepGenerator plain(50, 0.01, 0.3);
    plain.m_nTaper = 0;
    plain.setup(50, 0.01, 0.2);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(none.samples()[i], plain.samples()[i]) << i;
}
