#include "dsp/brontab_lowpass.h"
#include "dsp/fm_demodulator.h"
#include "dsp/wow_flutter_weighting.h"

#include "coefficients/brontab.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using iirtest::Db;

namespace {

std::vector<float> Tone(double f, double rate, size_t n, double phase0 = 0.0) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * static_cast<double>(i) / rate + phase0));
    return x;
}

double WeightingDb(int rateIndex, double f, double rate) {
    const double* lp = CWowFlutterWeighting::lowpassRow(rateIndex);
    const double* hp = CWowFlutterWeighting::highpassRow(rateIndex);
    return Db(iirtest::PolyResponse(lp, 2, lp + 2, 2, f, rate) *
              iirtest::PolyResponse(hp, 3, hp + 3, 3, f, rate));
}

} // namespace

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

TEST(WowFlutterWeighting, RowsAndResponse) {
    const int i48 = 5;
    const double* lp = CWowFlutterWeighting::lowpassRow(i48);
    const double* hp = CWowFlutterWeighting::highpassRow(i48);
    EXPECT_NEAR(lp[0], 0.000784781958, 1e-12);
    EXPECT_NEAR(lp[1], 0.000784781958, 1e-12);
    EXPECT_NEAR(lp[3], -0.998430436, 1e-9);
    EXPECT_NEAR(hp[0], 0.999898189, 1e-9);
    EXPECT_NEAR(hp[1], -1.99979638, 1e-8);
    EXPECT_NEAR(hp[4], -1.99979637, 1e-8);
    EXPECT_NEAR(hp[5], 0.999796389, 1e-9);
    const double rates[] = {8000, 10000, 16000, 32000, 44100, 48000, 56000, 96000, 192000};
    const struct {
        double f, db;
    } rel[] = {{0.5, -13.4}, {1, -3.5},    {2, 0.0},     {8, -1.1},
               {16, -4.0},   {31.5, -8.5}, {100, -18.0}, {200, -24.0}};
    for (int r = 0; r < 9; ++r) {
        const double at4 = WeightingDb(r, 4, rates[r]);
        EXPECT_NEAR(at4, -0.48, 0.02) << rates[r];
        for (const auto& p : rel)
            EXPECT_NEAR(WeightingDb(r, p.f, rates[r]) - at4, p.db, 0.15) << rates[r] << " " << p.f;
    }
}

TEST(WowFlutterWeighting, PassesUnknownRatesAndStaysStable) {
    CWowFlutterWeighting w;
    w.m_sampleRate = 11025;
    std::vector<float> x = {1, 2, 3};
    w.process(x.data(), 3);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
    for (double rate : iirtest::SystemRates()) {
        CWowFlutterWeighting f;
        f.m_sampleRate = static_cast<int>(rate);
        const auto r = iirtest::RunImpulse([&f](float* p, int n) { f.process(p, n); }, rate);
        EXPECT_TRUE(r.finite);
        EXPECT_LE(r.peak, 1.0);
        EXPECT_LT(r.tail, 1e-4) << rate;
    }
}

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
