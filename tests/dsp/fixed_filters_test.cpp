#include "dsp/fixed_rate_filters.h"
#include "dsp/riaa_filter.h"
#include "dsp/synth_filters.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>
#include <vector>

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
