// The DIN 45680 2020-draft evaluation on band series set by hand.
#include "noise_reports/din45680_2020.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "noise_reports/terz_level_series.h"

namespace {

// records x interval of the given bands, LEQ and maximum from the functions of (band, record).
CTerzLevelSeries Series(int records, double interval, int bands, const std::function<double(int, int)>& leq,
                        const std::function<double(int, int)>& max) {
    CTerzLevelSeries s;
    s.Init(records, bands);
    s.interval = interval;
    for (int b = 0; b < bands; ++b)
        for (int r = 0; r < records; ++r) {
            s.SetLeq(leq(b, r), b, r);
            s.SetMax(max(b, r), b, r);
        }
    return s;
}

CTerzLevelSeries Steady(int records, double interval, const std::function<double(int)>& level) {
    return Series(records, interval, CDIN45680_2020::kBands, [&](int b, int) { return level(b); },
                  [&](int b, int) { return level(b); });
}

} // namespace

TEST(DIN45680_2020, BandTables) {
    EXPECT_EQ(CDIN45680_2020::GetBandFreq(0), 8.0);
    EXPECT_EQ(CDIN45680_2020::GetBandFreq(11), 100.0);
    EXPECT_EQ(CDIN45680_2020::GetAWeight(0), -77.8);
    EXPECT_EQ(CDIN45680_2020::GetAWeight(3), -56.7);
    EXPECT_EQ(CDIN45680_2020::GetAWeight(11), -19.1);
    EXPECT_EQ(CDIN45680_2020::GetInfraBandFreq(13), 20.0);
    EXPECT_EQ(CDIN45680_2020::GetGWeight(0), -43.0);
    EXPECT_EQ(CDIN45680_2020::GetGWeight(10), 0.0);
    EXPECT_EQ(CDIN45680_2020::GetGWeight(13), 9.0);
    EXPECT_EQ(CDIN45680_2020::GetWideBandFreq(14), 25.0);
    EXPECT_EQ(CDIN45680_2020::GetWideBandFreq(20), 100.0);
    CDIN45680_2020 d;
    d.infraBandLeq[13] = 1.0;
    d.bandLeq[5] = 2.0; // 25 Hz
    d.bandLeq[11] = 3.0;
    EXPECT_EQ(d.GetWideBandLeq(13), 1.0);
    EXPECT_EQ(d.GetWideBandLeq(14), 2.0);
    EXPECT_EQ(d.GetWideBandLeq(20), 3.0);
}

// The figures by hand: LpZeq = 50 + 10 log10 12, d = 0 so Kf = 4; LpAeq = 50 + 10 log10 sum 10^(A/10);
// Lr = LpAeq + Kf + Kt + 10 log10(Te / Tr).
TEST(DIN45680_2020, FlatSpectrum) {
    CDIN45680_2020 d;
    d.Evaluate(Steady(3600, 1.0, [](int) { return 50.0; }));
    EXPECT_NEAR(d.LpZeq, 60.79, 0.005);
    EXPECT_NEAR(d.LpAeq, 33.38, 0.005);
    EXPECT_NEAR(d.Kf, 4.0, 1e-6);
    EXPECT_NEAR(d.Kt, 10.0, 1e-9) << "a steady noise: LAFTeq = LpAeq, the lower bound gives 10 dB";
    EXPECT_NEAR(d.LAFTeq, d.LpAeq, 1e-4);
    EXPECT_NEAR(d.LpAFmax, d.LpAeq, 1e-4);
    EXPECT_EQ(d.seconds, 3600);
    EXPECT_EQ(d.perSecond.size(), 3600u);
    EXPECT_EQ(d.perBlock.size(), 720u);
    EXPECT_NEAR(d.RatingLevel(1.0, 16.0), 35.34, 0.005);
    EXPECT_NEAR(d.RatingLevel(1.0, 1.0), 47.38, 0.005);
}

TEST(DIN45680_2020, ToneAt63Hz) {
    CDIN45680_2020 d;
    d.Evaluate(Steady(20, 1.0, [](int b) { return b == 9 ? 60.0 : 40.0; }));
    // LpZeq = 10 log10(11 x 10^4 + 10^6) = 60.45; m = 41.67; d = 7.99;
    // Kf = 4.2 d / (1 + 0.14 d) - d (LpZeq - LpAeq) / 65 + 4 = 16.61.
    EXPECT_NEAR(d.LpAeq, 34.14, 0.005);
    EXPECT_NEAR(d.LpZeq, 60.45, 0.005);
    EXPECT_NEAR(d.Kf, 16.61, 0.01);
}

TEST(DIN45680_2020, KfStaysWithinItsBounds) {
    const std::function<double(int)> spectra[] = {
        [](int b) { return b == 11 ? 120.0 : 0.0; }, [](int b) { return b == 0 ? 100.0 : -50.0; },
        [](int b) { return 10.0 * b; }, [](int) { return -200.0; }};
    for (const auto& level : spectra) {
        CDIN45680_2020 d;
        d.Evaluate(Steady(12, 1.0, level));
        EXPECT_GE(d.Kf, 0.0);
        EXPECT_LE(d.Kf, 20.0);
        EXPECT_FALSE(std::isnan(d.Kf));
    }
}

TEST(DIN45680_2020, TemporalSurcharge) {
    // Maxima 12 dB above the LEQs in every band: LAFTeq = LpAeq + 12.
    CDIN45680_2020 d;
    d.Evaluate(Series(30, 1.0, CDIN45680_2020::kBands, [](int, int) { return 50.0; },
                      [](int, int) { return 62.0; }));
    EXPECT_NEAR(d.LAFTeq - d.LpAeq, 12.0, 1e-4);
    EXPECT_NEAR(d.Kt, 12.0, 1e-4);
}

TEST(DIN45680_2020, WholeSecondsAndBlocks) {
    // 13 s: the maxima over 10 s in two blocks, the LEQs over all 13 records.
    CDIN45680_2020 d;
    d.Evaluate(Series(13, 1.0, CDIN45680_2020::kBands, [](int, int r) { return r == 12 ? 60.0 : 40.0; },
                      [](int, int r) { return r == 3 ? 70.0 : (r >= 10 ? 90.0 : 40.0); }));
    EXPECT_EQ(d.seconds, 10);
    EXPECT_EQ(d.perSecond.size(), 10u);
    ASSERT_EQ(d.perBlock.size(), 2u);
    EXPECT_NEAR(d.bandLeq[0], 10.0 * std::log10((12e4 + 1e6) / 13.0), 1e-4);
    // The loudest second of the first block is its fourth; the 90 dB records lie after second 10.
    EXPECT_FLOAT_EQ(d.perBlock[0], d.perSecond[3]);
    EXPECT_GT(d.perBlock[0], d.perSecond[0] + 20.0f);
    EXPECT_FLOAT_EQ(d.perBlock[1], d.perSecond[5]);
    EXPECT_FLOAT_EQ(static_cast<float>(d.LpAFmax), d.perSecond[3]);
    // Half-second records: second k holds records 2k and 2k + 1.
    CDIN45680_2020 h;
    h.Evaluate(Series(24, 0.5, CDIN45680_2020::kBands, [](int, int) { return 40.0; },
                      [](int, int r) { return r == 7 ? 80.0 : 40.0; }));
    EXPECT_EQ(h.seconds, 10);
    EXPECT_GT(h.perSecond[3], h.perSecond[2] + 20.0f);
    EXPECT_FLOAT_EQ(h.perSecond[4], h.perSecond[2]);
}

TEST(DIN45680_2020, InfrasoundRange) {
    CDIN45680_2020 d;
    d.EvaluateInfra(Series(20, 1.0, CDIN45680_2020::kInfraBands, [](int b, int) { return b == 10 ? 80.0 : 0.0; },
                           [](int b, int) { return b == 10 ? 95.0 : 0.0; }));
    // The 10 Hz band (G 0 dB) dominates: LpGeq 80, GFTeq 95 dB.
    EXPECT_NEAR(d.infraBandLeq[10], 80.0, 1e-4);
    EXPECT_NEAR(d.LpGeq, 80.0, 0.01);
    EXPECT_NEAR(d.GFTeq, 95.0, 0.01);
    EXPECT_NEAR(d.KtInfra, 15.0, 0.02);
    EXPECT_EQ(d.perSecondG.size(), 20u);
    EXPECT_EQ(d.perBlockG.size(), 4u);
    CDIN45680_2020 steady;
    steady.EvaluateInfra(Series(20, 1.0, CDIN45680_2020::kInfraBands, [](int, int) { return 70.0; },
                                [](int, int) { return 70.0; }));
    EXPECT_NEAR(steady.KtInfra, 10.0, 1e-9);
}
