#include "coefficients/brontab.h"
#include "dsp/brontab_lowpass.h"
#include "tests/dsp/iir_test_util.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using iirtest::Db;

TEST(BrontabLowpass, LoadsTableRowsAndPassesWhereThereIsNone) {
    CBrontabLowpass lp;
    lp.m_sampleRate = 8000;
    lp.m_order = 3;
    lp.m_cutoffIndex = 26; // 400 Hz
    auto run = [&lp](float* p, int n) { lp.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 8000, 400)), -3.01, 0.05);
    EXPECT_TRUE(lp.isFiltering());
    ASSERT_TRUE(lp.m_section.hasCoefficients());
    const double* row = DLL_LP3_a_0_start + 4 * (50 * 0 + 26) * 2;
    EXPECT_EQ(lp.m_section.numerator(), row);
    // Rates, orders and rows without a filter leave the block as it is.
    const struct {
        int rate, order, index;
    } passes[] = {{11025, 3, 26},  {44100, 2, 43}, {48000, 0, 26},
                  {48000, 10, 26}, {48000, 3, 50}, {48000, 3, -1}};
    for (const auto& c : passes) {
        CBrontabLowpass p;
        p.m_sampleRate = c.rate;
        p.m_order = c.order;
        p.m_cutoffIndex = c.index;
        std::vector<float> x = {1.0f, -0.5f, 0.25f};
        p.process(x.data(), 3);
        EXPECT_EQ(x, (std::vector<float>{1.0f, -0.5f, 0.25f})) << c.rate << " " << c.order << " " << c.index;
        EXPECT_FALSE(p.isFiltering());
    }
}

// Poles of the sections inside the unit circle, a bounded impulse response, and below 1e-4 after 9 s when
// the slowest pole carries it on.
TEST(BrontabLowpass, StableForEveryOrderAndRate) {
    for (double rate : iirtest::SystemRates())
        for (int order = 1; order <= 9; ++order)
            for (int index : {0, 10, 26, 40}) {
                CBrontabLowpass lp;
                lp.m_sampleRate = static_cast<int>(rate);
                lp.m_order = order;
                lp.m_cutoffIndex = index;
                const auto r = iirtest::RunImpulse([&lp](float* p, int n) { lp.process(p, n); }, rate,
                                                   iirtest::kShortRun, 16384);
                const double radius = iirtest::PoleRadius(lp.cascade());
                ASSERT_LT(radius, 1.0) << rate << " " << order << " " << index;
                ASSERT_TRUE(r.finite) << rate << " " << order << " " << index;
                ASSERT_LT(r.peak, 2.0) << rate << " " << order << " " << index;
                // A 1 Hz low-pass of order 9 still rings after 10 s; everything else has died away.
                if (index > 0) {
                    EXPECT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-4)
                        << rate << " " << order << " " << index;
                }
            }
}
