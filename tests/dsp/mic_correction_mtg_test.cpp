#include "dsp/mic_correction_mtg.h"

#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double MeasureDb(CMicCorrectionMTG& filter, double rate, double f) {
    filter.m_sampleRate = rate;
    auto run = [&filter](float* p, int n) { filter.process(p, n); };
    return 20.0 * std::log10(iirtest::MeasureGain(run, rate, f));
}

} // namespace

TEST(MicCorrectionMTG, DefaultsTakeTheResonanceOut) {
    CMicCorrectionMTG filter;
    EXPECT_EQ(filter.m_enable, 0);
    EXPECT_DOUBLE_EQ(filter.m_gain_dB, 14.6);
    EXPECT_DOUBLE_EQ(filter.m_frequency, 11300.0);
    EXPECT_DOUBLE_EQ(filter.m_Q, 1.85);
    filter.m_enable = 1;
    EXPECT_NEAR(MeasureDb(filter, 48000.0, 11300.0), -14.6, 0.1);
    filter.reset();
    EXPECT_NEAR(MeasureDb(filter, 48000.0, 1000.0), 0.0, 0.5);
}

TEST(MicCorrectionMTG, FollowsParametersAndRate) {
    struct Case {
        double rate, gain, frequency, q;
    } cases[] = {{44100.0, 15.2, 9650.0, 2.85}, {96000.0, 10.0, 12000.0, 1.0}, {48000.0, 14.1, 9850.0, 2.28}};
    for (const Case& c : cases) {
        CMicCorrectionMTG filter;
        filter.m_enable = 1;
        filter.m_gain_dB = c.gain;
        filter.m_frequency = c.frequency;
        filter.m_Q = c.q;
        EXPECT_NEAR(MeasureDb(filter, c.rate, c.frequency), -c.gain, 0.1) << c.rate << " " << c.frequency;
        EXPECT_NEAR(20.0 * std::log10(filter.response(c.frequency)), -c.gain, 0.01);
    }
}

TEST(MicCorrectionMTG, OffOrWithoutRatePassesUnchanged) {
    std::vector<float> x = {0.5f, -1.0f, 0.25f, 1.0f};
    const std::vector<float> original = x;
    CMicCorrectionMTG off;
    off.m_sampleRate = 48000.0;
    off.process(x.data(), 4);
    EXPECT_EQ(x, original);
    CMicCorrectionMTG noRate;
    noRate.m_enable = 1;
    noRate.process(x.data(), 4);
    EXPECT_EQ(x, original);
}
