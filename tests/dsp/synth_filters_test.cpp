#include "dsp/synth_filters.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>
#include <vector>

using iirtest::Db;

TEST(SynthFilters, RowsAt48kHzAndResponses) {
    const CSynthTable& t1 = CSynthFilter1::table();
    const CSynthTable& t2 = CSynthFilter2::table();
    const CSynthTable& t3 = CSynthFilter3::table();
    EXPECT_EQ(t1.rates[2], 88200.0);
    EXPECT_EQ(t1.rows[3][0], 1.00019634); // the 48 kHz design as it stands
    EXPECT_EQ(t2.rows[3][9], -0.176895387);
    EXPECT_EQ(t3.rows[3][17], -0.0232324814);
    const struct {
        const CSynthTable* t;
        double f, db;
    } rel[] = {{&t1, 10, 0.6},     {&t1, 20, 0.2},    {&t1, 31.5, 0.1},  {&t2, 10, -25.1}, {&t2, 20, -15.3},
               {&t2, 31.5, -10.1}, {&t2, 63, -4.4},   {&t2, 100, -2.0},  {&t2, 250, 0},    {&t2, 500, 0.3},
               {&t2, 2000, -1.2},  {&t2, 4000, -4.5}, {&t3, 10, -22.5},  {&t3, 20, -12.4}, {&t3, 63, -2.5},
               {&t3, 100, -1.0},   {&t3, 500, 0.1},   {&t3, 2000, -0.8}, {&t3, 4000, -3.5}};
    for (int r = 0; r < 6; ++r) {
        const double rate = t1.rates[r];
        for (const auto& p : rel) {
            const double* row = p.t->rows[r];
            const int k = p.t->numeratorLength;
            const double at1k = Db(iirtest::PolyResponse(row, k, row + k, k, 1000, rate));
            const double h = Db(iirtest::PolyResponse(row, k, row + k, k, p.f, rate)) - at1k;
            EXPECT_NEAR(h, p.db, p.f >= 4000 ? 0.3 : 0.25) << rate << " " << p.f;
        }
    }
}

TEST(SynthFilters, RowSelectionAndPassThrough) {
    CSynthFilter3 f3;
    f3.m_sampleRate = 88200.5;
    std::vector<float> x = {1, 2, 3};
    f3.process(x.data(), 3);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(f3.m_loadedRate, -1.0);
    CSynthFilter2 f2;
    f2.m_sampleRate = 88200;
    auto run = [&f2](float* p, int n) { f2.process(p, n); };
    const double* row = CSynthFilter2::table().rows[2]; // 88200 Hz is the third row
    EXPECT_EQ(f2.m_section.numerator(), nullptr);
    const double want = iirtest::PolyResponse(row, 5, row + 5, 5, 1000, 88200);
    EXPECT_NEAR(iirtest::MeasureGain(run, 88200, 1000), want, 1e-3);
    EXPECT_EQ(f2.m_section.numerator(), row);
}
