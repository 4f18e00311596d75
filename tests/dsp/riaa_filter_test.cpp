#include "dsp/riaa_filter.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>
#include <vector>

using iirtest::Db;

TEST(RIAAfilter, RecordingCharacteristicAtEveryRowRate) {
    const struct {
        double f, db;
    } rel[] = {{20, -19.3}, {50, -17.0}, {100, -13.1},  {500, -2.6},
               {2120, 2.7}, {5000, 7.9}, {10000, 13.6}, {20000, 19.0}};
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        const double* r = CRIAAfilter::row(rate);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(Db(iirtest::PolyResponse(r, 5, r + 5, 5, 1000, rate)), 0.0, 1e-9) << rate;
        for (const auto& p : rel) {
            // The row shared by 44100 and 48000 Hz is the 44100 Hz design.
            const double tol = p.f >= 5000 && rate < 90000 ? (p.f >= 10000 ? 1.0 : 0.4) : 0.3;
            EXPECT_NEAR(Db(iirtest::PolyResponse(r, 5, r + 5, 5, p.f, rate)), p.db, tol)
                << rate << " " << p.f;
        }
    }
    EXPECT_EQ(CRIAAfilter::row(32000), nullptr);
}

TEST(RIAAfilter, ReplayIsTheInverseAndFollowsTheFlag) {
    CRIAAfilter f;
    f.m_sampleRate = 96000;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 96000, 20, 2.0)), -19.3, 0.3);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 96000, 1000)), 0.0, 0.02);
    f.m_section.m_inverse = 1; // takes effect without a separate reset request
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 96000, 20, 2.0)), 19.3, 0.3);
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 96000, 1000)), 0.0, 0.02);
    CRIAAfilter none;
    none.m_sampleRate = 32000;
    std::vector<float> x = {1, 2};
    none.process(x.data(), 2);
    EXPECT_EQ(x, (std::vector<float>{1, 2}));
}
