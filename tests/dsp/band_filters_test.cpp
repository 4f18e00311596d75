#include "dsp/band_filters.h"

#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using iirtest::Db;

namespace {

int RateIndex(const CBandTable& t, double rate) {
    for (int i = 0; i < t.rateCount; ++i)
        if (t.rates[i] == rate)
            return i;
    return -1;
}

void ExpectRow(const double* row, const double* want) {
    for (int j = 0; j < 10; ++j)
        EXPECT_NEAR(row[j], want[j], 6e-9 * std::max(1.0, std::fabs(want[j]))) << j;
}

} // namespace

TEST(BandFilterTables, TellingRowsAt48kHz1kHz) {
    const double denOct[5] = {1, -3.83614415, 5.55196971, -3.59285694, 0.87730598};
    const double bpOct[10] = {0.00200901074, 0,         -0.00401802147, 0,         0.00200901074,
                              denOct[0],     denOct[1], denOct[2],      denOct[3], denOct[4]};
    const double bsOct[10] = {0.936643979, -3.71450054, 5.55598774, -3.71450054, 0.936643979,
                              denOct[0],   denOct[1],   denOct[2],  denOct[3],   denOct[4]};
    const CBandTable& ob = COctaveBandFilter::bandpassTable();
    ExpectRow(ob.row(RateIndex(ob, 48000), 4), bpOct);
    ExpectRow(COctaveBandFilter::bandstopTable().row(RateIndex(ob, 48000), 4), bsOct);
    const double den3[5] = {1, -3.92474272, 5.80991703, -3.84433842, 0.959450919};
    const double bp3[10] = {0.000209826658, 0,       -0.000419653315, 0,       0.000209826658,
                            den3[0],        den3[1], den3[2],         den3[3], den3[4]};
    const double bs3[10] = {0.979515633, -3.88454057, 5.81033668, -3.88454057, 0.979515633,
                            den3[0],     den3[1],     den3[2],    den3[3],     den3[4]};
    const CBandTable& tb = CThirdOctaveBandFilter::bandpassTable();
    EXPECT_EQ(tb.bands, 40);
    EXPECT_EQ(tb.centres[20], 1000.0);
    ExpectRow(tb.row(RateIndex(tb, 48000), 20), bp3);
    ExpectRow(CThirdOctaveBandFilter::bandstopTable().row(RateIndex(tb, 48000), 20), bs3);
}

TEST(BandFilterTables, ZeroRowsWhereTheUpperEdgeReachesHalfTheRate) {
    const CBandTable& t = CThirdOctaveBandFilter::bandpassTable();
    const struct {
        double rate, firstZero;
    } cases[] = {{8000, 4000},   {22050, 10000}, {44100, 20000}, {48000, 25000},
                 {56000, 25000}, {96000, 50000}, {192000, 1e9}};
    for (const auto& c : cases)
        for (int b = 0; b < 40; ++b) {
            const double a0 = t.row(RateIndex(t, c.rate), b)[5];
            EXPECT_EQ(a0 == 0.0, t.centres[b] >= c.firstZero) << c.rate << " " << t.centres[b];
        }
    const CBandTable& o = COctaveBandFilter::bandpassTable();
    EXPECT_EQ(o.row(RateIndex(o, 8000), 6)[5], 0.0);  // 4000 Hz at 8000 Hz
    EXPECT_EQ(o.row(RateIndex(o, 8000), 5)[5], 1.0);  // 2000 Hz at 8000 Hz
    EXPECT_EQ(o.row(RateIndex(o, 22050), 7)[5], 0.0); // 8000 Hz at 22050 Hz
}

TEST(OctaveBandFilter, BandEdgesAndNotch) {
    COctaveBandFilter f;
    f.m_sampleRate = 48000;
    f.m_band = 4;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 48000, 1000)), 0.0, 0.02);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 48000, 707.107)), -3.01, 0.05);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 48000, 1414.21)), -3.01, 0.05);
    f.m_bandStop = 1;
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 48000, 707.107)), -3.01, 0.05);
    EXPECT_LT(Db(iirtest::MeasureGain(run, 48000, 1000)), -60);
}

TEST(ThirdOctaveBandFilter, PassesWhereThereIsNoRow) {
    for (auto [rate, band] : {std::pair<int, int>{8000, 29}, {11025, 20}, {48000, 40}}) {
        CThirdOctaveBandFilter f;
        f.m_sampleRate = rate;
        f.m_band = band;
        std::vector<float> x = {1, -1, 0.5f};
        f.process(x.data(), 3);
        EXPECT_EQ(x, (std::vector<float>{1, -1, 0.5f})) << rate << " " << band;
        EXPECT_FALSE(f.isFiltering());
    }
}

TEST(ThirdOctaveBandFilter, LowBandsAtHighRatesKeepTheirShape) {
    // 10 Hz at 192 kHz: a single fourth-order direct-form section would lose this band.
    CThirdOctaveBandFilter f;
    f.m_sampleRate = 192000;
    f.m_band = 0;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 192000, 10, 4.0, 1.0)), 0.0, 0.05);
    const double lo = 10 / std::sqrt(1.25), hi = 10 * std::sqrt(1.25);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 192000, lo, 4.0, 2.0)), -3.01, 0.1);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 192000, hi, 4.0, 2.0)), -3.01, 0.1);
}

// Poles of the sections inside the unit circle, a bounded impulse response, and below 1e-4 after 9 s when
// the slowest pole carries it on.
TEST(BandFilters, StableAtEverySystemRate) {
    for (double rate : iirtest::SystemRates()) {
        for (int band = 0; band < 40; band += 3)
            for (int stop : {0, 1}) {
                CThirdOctaveBandFilter f;
                f.m_sampleRate = static_cast<int>(rate);
                f.m_band = band;
                f.m_bandStop = stop;
                const auto r = iirtest::RunImpulse([&f](float* p, int n) { f.process(p, n); }, rate,
                                                   iirtest::kShortRun, 16384);
                const double radius = iirtest::PoleRadius(f.cascade());
                ASSERT_LT(radius, 1.0) << rate << " " << band;
                ASSERT_TRUE(r.finite) << rate << " " << band;
                ASSERT_LT(r.peak, 2.0) << rate << " " << band;
                ASSERT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-4) << rate << " " << band;
            }
        for (int band = 0; band < 8; ++band) {
            COctaveBandFilter f;
            f.m_sampleRate = static_cast<int>(rate);
            f.m_band = band;
            const auto r = iirtest::RunImpulse([&f](float* p, int n) { f.process(p, n); }, rate,
                                               iirtest::kShortRun, 16384);
            const double radius = iirtest::PoleRadius(f.cascade());
            ASSERT_LT(radius, 1.0) << rate << " " << band;
            ASSERT_TRUE(r.finite);
            ASSERT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-4) << rate << " " << band;
        }
    }
}

TEST(BandCentres, FunctionsAndSeries) {
    EXPECT_DOUBLE_EQ(GetHalfBandFactor(3), std::pow(2.0, 1.0 / 6));
    EXPECT_EQ(GetNominalBandCenter(1100, 3), 1000.0);
    EXPECT_EQ(GetNominalBandCenter(1130, 3), 1250.0);
    EXPECT_EQ(GetNominalBandCenter(1000, 1), 1000.0);
    EXPECT_EQ(GetNominalBandCenter(1300, 1), 1000.0);
    EXPECT_EQ(GetNominalBandCenter(0.05, 3), -1.0);
    EXPECT_EQ(GetNominalBandCenter(0.063, 3), 0.063);
    EXPECT_EQ(GetNominalBandCenter(5e6, 3), -1.0);
    double edge = 0;
    EXPECT_EQ(GetBandBelow(20000, 3, &edge), 16000.0);
    // The edge is that of the exact centre 1000 x 10^(12/10), not of the nominal 16 kHz.
    EXPECT_NEAR(edge, 1000 * std::pow(10.0, 1.2) * std::pow(2.0, 1.0 / 6), 1e-6);
    EXPECT_EQ(GetBandBelow(20000, 1, &edge), 8000.0);
    EXPECT_NEAR(edge, 1000 * std::pow(10.0, 0.9) * std::sqrt(2.0), 1e-9);
    // The 20 kHz band's exact upper edge (22,396 Hz) lies above 22,000 Hz but not above 22,400 Hz.
    EXPECT_EQ(GetBandBelow(22000, 3), 16000.0);
    EXPECT_EQ(GetBandBelow(22400, 3), 20000.0);
    EXPECT_NEAR(GetExactBandCenter(31.5), 1000 * std::pow(10.0, -1.5), 1e-9);
    EXPECT_EQ(FindFractionalOctaveBand(20000, 3, &edge), GetBandBelow(20000, 3));
    EXPECT_EQ(HalfBandRatio(1), std::sqrt(2.0));
    EXPECT_EQ(GetBandBelow(0.01, 3), -1.0);
    CThirdOctaveSeries s;
    EXPECT_EQ(s.count(), 51);
    EXPECT_EQ(s.value(0), 1.0);
    EXPECT_EQ(s.value(50), 100000.0);
    EXPECT_EQ(s.value(30), 1000.0);
    // A nominal frequency maps to its own band.
    EXPECT_EQ(s.bandIndex(1000), 30);
    EXPECT_EQ(s.bandIndex(3150), 35);
    EXPECT_EQ(s.bandIndex(1100), 30);
    EXPECT_EQ(s.bandIndex(1130), 31);
    EXPECT_EQ(s.bandIndex(0.8), 0);
    EXPECT_EQ(s.bandIndex(120000), 0);
    EXPECT_EQ(s.bandIndex(105000), 50);
}
