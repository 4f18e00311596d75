#include "dsp/fixed_rate_filters.h"
#include "dsp/riaa_filter.h"
#include "dsp/synth_filters.h"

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

// Every filter at every rate: the poles of what it runs inside the unit circle, a bounded impulse
// response, and below 1e-3 after 9 s when the slowest pole carries it on.
TEST(FixedFilters, StableAtEverySystemRate) {
    for (double rate : iirtest::SystemRates()) {
        CFixedRateFilterA a;
        CFixedRateFilterB b;
        CRIAAfilter rec, rep;
        CSynthFilter1 s1;
        CSynthFilter2 s2;
        CSynthFilter3 s3;
        a.m_sampleRate = b.m_sampleRate = s1.m_sampleRate = s2.m_sampleRate = static_cast<int>(rate);
        rec.m_sampleRate = rep.m_sampleRate = s3.m_sampleRate = rate;
        rep.m_section.m_inverse = 1;
        using iirtest::PoleRadius;
        const struct {
            std::function<void(float*, int)> run;
            std::function<double()> radius; // of the loaded sections
        } filters[] = {
            {[&](float* p, int n) { a.process(p, n); },
             [&] { return std::max(PoleRadius(a.m_section1), PoleRadius(a.m_section2)); }},
            {[&](float* p, int n) { b.process(p, n); },
             [&] { return std::max(PoleRadius(b.cascade(0)), PoleRadius(b.cascade(1))); }},
            {[&](float* p, int n) { rec.process(p, n); }, [&] { return PoleRadius(rec.m_section); }},
            {[&](float* p, int n) { rep.process(p, n); }, [&] { return PoleRadius(rep.m_section); }},
            {[&](float* p, int n) { s1.process(p, n); }, [&] { return PoleRadius(s1.cascade()); }},
            {[&](float* p, int n) { s2.process(p, n); }, [&] { return PoleRadius(s2.cascade()); }},
            {[&](float* p, int n) { s3.process(p, n); }, [&] { return PoleRadius(s3.cascade()); }}};
        int i = 0;
        for (const auto& f : filters) {
            const auto r = iirtest::RunImpulse(f.run, rate, iirtest::kShortRun, 16384);
            const double radius = f.radius();
            EXPECT_LT(radius, 1.0) << rate << " " << i;
            EXPECT_TRUE(r.finite) << rate << " " << i;
            EXPECT_LT(r.peak, 100.0) << rate << " " << i;
            EXPECT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-3) << rate << " " << i;
            ++i;
        }
    }
}
