#include "dsp/fm_demodulator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<float> Tone(double f, double rate, size_t n, double phase0 = 0.0) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * static_cast<double>(i) / rate + phase0));
    return x;
}

} // namespace

TEST(FMDemodulator, CarrierGivesZeroDeviationAndOffsetGivesDrift) {
    const double rate = 44100;
    for (double rel : {0.0, 0.001}) {
        CFMDemodulator d;
        d.m_sampleRate = rate;
        d.m_f0 = 3150;
        d.update();
        const size_t n = 4 * 44100;
        std::vector<float> x = Tone(3150 * (1 + rel), rate, n);
        for (size_t pos = 0; pos < n; pos += 4410)
            d.wowAndFlutter(x.data() + pos, 4410);
        EXPECT_NEAR(d.m_drift, rel, 5e-5) << rel;
        double mean = 0;
        for (size_t i = n - 4410; i < n; ++i)
            mean += x[i];
        EXPECT_NEAR(mean / 4410, rel, 5e-5);
    }
}

TEST(FMDemodulator, AbsoluteOutputAndLongBlocks) {
    CFMDemodulator d;
    d.m_sampleRate = 48000;
    d.m_f0 = 3150;
    d.m_absoluteOutput = 1;
    d.update();
    // A block longer than the internal buffers is processed in pieces.
    const size_t n = 150000;
    std::vector<float> x = Tone(3150, 48000, n);
    d.wowAndFlutter(x.data(), static_cast<int>(n));
    for (size_t i = n - 1000; i < n; i += 97)
        EXPECT_NEAR(x[i], 3150.0, 0.05) << i;
    // AM output of a 0.5 amplitude carrier: the low-passed pair has magnitude 0.25.
    CFMDemodulator am;
    am.m_sampleRate = 48000;
    am.m_f0 = 1000;
    am.m_fmOutput = 0;
    am.m_amOutput = 1;
    am.update();
    std::vector<float> y = Tone(1000, 48000, n);
    EXPECT_EQ(am.demodulate(y.data(), static_cast<int>(n)), static_cast<int>(n));
    EXPECT_NEAR(y[n - 1], 0.25, 1e-3);
    CFMDemodulator fm;
    std::vector<float> z(100, 0.1f);
    EXPECT_EQ(fm.demodulate(z.data(), 100), 0);
}

TEST(FMDemodulator, WithoutTableRateLowpassesPass) {
    CFMDemodulator d;
    d.m_sampleRate = 11025;
    d.m_f0 = 1000;
    d.update();
    std::vector<float> x = Tone(1000, 11025, 20000);
    d.wowAndFlutter(x.data(), 20000);
    EXPECT_FALSE(d.m_lowpassI.isFiltering());
    for (float v : x)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(d.m_rms));
}
