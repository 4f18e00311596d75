#include "dsp/wow_flutter_weighting.h"
#include "tests/dsp/iir_test_util.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using iirtest::Db;

namespace {

double WeightingDb(int rateIndex, double f, double rate) {
    const double* lp = CWowFlutterWeighting::lowpassRow(rateIndex);
    const double* hp = CWowFlutterWeighting::highpassRow(rateIndex);
    return Db(iirtest::PolyResponse(lp, 2, lp + 2, 2, f, rate) *
              iirtest::PolyResponse(hp, 3, hp + 3, 3, f, rate));
}

} // namespace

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
