#include "dsp/fixed_rate_filters.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>
#include <vector>

using iirtest::Db;

namespace {

const double* RowOf(const CFixedRows& t, double rate) {
    for (int i = 0; i < t.rateCount; ++i)
        if (t.rates[i] == rate)
            return t.rows[i];
    return nullptr;
}

double RowDb(const double* row, double f, double rate, int runs) {
    const int k = static_cast<int>(row[0]);
    return runs * Db(iirtest::PolyResponse(row + 1, k, row + 1 + k, k, f, rate));
}

} // namespace

TEST(FixedRateFilterA, NotchDepthAndShoulders) {
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        const double* row = RowOf(CFixedRateFilterA::table(), rate);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row[0], 5.0);
        EXPECT_LT(RowDb(row, 1000, rate, 2), -200) << rate;
        EXPECT_NEAR(RowDb(row, 500, rate, 2), -0.05, 0.01) << rate;
        EXPECT_NEAR(RowDb(row, 2000, rate, 2), -0.05, 0.01) << rate;
        EXPECT_NEAR(RowDb(row, 1000 / std::sqrt(1.5), rate, 1), -3.01, 0.01) << rate;
    }
    CFixedRateFilterA f;
    f.m_sampleRate = 44100;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_LT(Db(iirtest::MeasureGain(run, 44100, 1000, 2.0, 1.0)), -80);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 44100, 500)), -0.05, 0.02);
    CFixedRateFilterA none;
    none.m_sampleRate = 22050;
    std::vector<float> x = {1, 2};
    none.process(x.data(), 2);
    EXPECT_EQ(x, (std::vector<float>{1, 2}));
    EXPECT_EQ(none.m_loadedRate, 0);
}

TEST(FixedRateFilterB, BandEdgesAndMissingRate) {
    CFixedRateFilterB f;
    f.m_sampleRate = 44100;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 44100, 200)), -6.02, 0.05);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 44100, 4000)), -6.02, 0.05);
    for (double fr : {500.0, 1000.0, 2000.0})
        EXPECT_NEAR(Db(iirtest::MeasureGain(run, 44100, fr)), 0.0, 0.02) << fr;
    const double* row = RowOf(CFixedRateFilterB::table(), 96000);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 11.0);
    CFixedRateFilterB hi;
    hi.m_sampleRate = 96000;
    auto run96 = [&hi](float* p, int n) { hi.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run96, 96000, 1000)), 0.0, 0.02);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run96, 96000, 200)), -6.02, 0.05);
    CFixedRateFilterB off;
    off.m_sampleRate = 192000;
    std::vector<float> x = {1, 2};
    off.process(x.data(), 2);
    EXPECT_EQ(x, (std::vector<float>{1, 2}));
}
