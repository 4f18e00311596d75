#include "dsp/weighting_filters.h"
#include "tests/dsp/iir_test_util.h"
#include "tests/dsp/weighting_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const double kSystemRates[] = {8000, 10000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000};

// Level in dB of a sine of amplitude 1 at f after the weighting, measured on the steady-state output.
double MeasuredGainDb(CWeightingFilter& w, double rate, double f) {
    w.m_sampleRate = rate;
    const int settle = static_cast<int>(rate * 1.0); // one second for the lowest high-pass to settle
    const int periods = std::max(20, static_cast<int>(f * 0.2));
    const int measure = static_cast<int>(std::round(periods * rate / f));
    std::vector<float> x(static_cast<size_t>(settle + measure));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2 * M_PI * f * static_cast<double>(i) / rate));
    for (size_t i = 0; i < x.size(); i += 4096)
        w.process(x.data() + i, static_cast<int>(std::min<size_t>(4096, x.size() - i)));
    double e = 0;
    for (int i = settle; i < settle + measure; ++i)
        e += static_cast<double>(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
    return 10 * std::log10(e / measure / 0.5);
}

} // namespace

TEST(WeightingFilters, AAndCMeetClass1AtTheCommonRates) {
    // IEC 61672-1 class 1 acceptance limits (+, -) at the frequencies checked.
    const Nominal a[] = {{-15, -39.4, 2.0, 1.5}, {-12, -26.2, 1.5, 1.5}, {-9, -16.1, 1.5, 1.5},
                         {0, 0.0, 1.1, 1.1},     {6, 1.0, 1.6, 1.6},     {9, -1.1, 2.1, 3.1},
                         {12, -6.6, 3.5, 17.0}};
    const Nominal c[] = {{-15, -3.0, 2.0, 1.5},
                         {-12, -0.8, 1.5, 1.5},
                         {0, 0.0, 1.1, 1.1},
                         {9, -3.0, 2.1, 3.1},
                         {12, -8.5, 3.5, 17.0}};
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (const Nominal& n : a) {
            CWeightingA w;
            const double g = MeasuredGainDb(w, rate, Exact(n.band));
            EXPECT_LE(g, n.db + n.plus) << "A at " << Exact(n.band) << " Hz, rate " << rate;
            EXPECT_GE(g, n.db - n.minus) << "A at " << Exact(n.band) << " Hz, rate " << rate;
        }
        for (const Nominal& n : c) {
            CWeightingC w;
            const double g = MeasuredGainDb(w, rate, Exact(n.band));
            EXPECT_LE(g, n.db + n.plus) << "C at " << Exact(n.band) << " Hz, rate " << rate;
            EXPECT_GE(g, n.db - n.minus) << "C at " << Exact(n.band) << " Hz, rate " << rate;
        }
    }
}

// Every weighting at every rate: the poles of every stage and of the 468 peaking section inside the unit
// circle, a bounded impulse response, and below 1e-4 after 9 s when the slowest pole carries it on.
TEST(WeightingFilters, EveryWeightingIsStableAtEverySystemRate) {
    for (double rate : kSystemRates) {
        std::vector<std::unique_ptr<CWeightingFilter>> all;
        all.emplace_back(new CWeightingA);
        all.emplace_back(new CWeightingC);
        all.emplace_back(new CWeightingITU468);
        all.emplace_back(new CWeightingU);
        all.emplace_back(new CWeightingAU);
        all.emplace_back(new CWeightingUS1);
        for (size_t k = 0; k < all.size(); ++k) {
            CWeightingFilter& w = *all[k];
            w.m_sampleRate = rate;
            const auto r = iirtest::RunImpulse([&w](float* p, int n) { w.process(p, n); }, rate,
                                               iirtest::kShortRun, 8192);
            double radius = 0.0;
            for (int s = 0; s < w.m_chain.m_stageCount; ++s)
                if (const CIIRfilter* f = w.m_chain.m_filters[s])
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < f->sectionCount(); ++i)
                            radius = std::max(radius, iirtest::PoleRadius(f->section(c, i)));
            if (const auto* itu = dynamic_cast<const CWeightingITU468*>(&w))
                for (const CIIRSection& s : itu->m_peak.m_section)
                    radius = std::max(radius, iirtest::PoleRadius(s));
            EXPECT_LT(radius, 1.0) << "weighting " << k << " rate " << rate;
            ASSERT_TRUE(r.finite) << "weighting " << k << " rate " << rate;
            EXPECT_LT(r.peak, 100.0) << "weighting " << k << " rate " << rate;
            EXPECT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-4) << "weighting " << k << " rate " << rate;
        }
    }
}

TEST(WeightingFilters, RedesignOnRateChangeAndOrderRules) {
    CWeightingA a;
    float x[16] = {};
    a.m_sampleRate = 48000;
    a.process(x, 16);
    EXPECT_DOUBLE_EQ(a.m_chain.m_frequencyHigh[4], 8394.217);
    a.m_sampleRate = 96000;
    a.process(x, 16);
    EXPECT_DOUBLE_EQ(a.m_chain.m_frequencyHigh[4], 7594.217);
    CWeightingU u;
    u.m_sampleRate = 96000;
    u.process(x, 16);
    EXPECT_EQ(u.m_chain.m_order[0], 5);
    EXPECT_DOUBLE_EQ(u.m_chain.m_frequencyHigh[0], 12694.217);
    u.m_sampleRate = 88200;
    u.process(x, 16);
    EXPECT_EQ(u.m_chain.m_order[0], 6);
    EXPECT_DOUBLE_EQ(u.m_chain.m_frequencyHigh[0], 12594.217);
    CWeightingITU468 itu;
    itu.m_sampleRate = 192000;
    itu.process(x, 16);
    EXPECT_EQ(itu.m_chain.m_stageCount, 5);
    EXPECT_EQ(itu.m_chain.m_prototype[1], 2);
}

TEST(WeightingFilters, Itu468FollowsTheCurveAt48k) {
    // ITU-R 468 at 48 kHz: 0 dB at 1 kHz, +12.2 dB at 6.3 kHz, -11.7 dB at 16 kHz (+-1 dB, loose at 16 kHz).
    struct Case {
        double f, db, tol;
    };
    const Case cases[] = {{1000, 0.0, 1.0}, {6300, 12.2, 1.0}, {16000, -11.7, 3.0}, {100, -19.8, 2.0}};
    for (const Case& c : cases) {
        CWeightingITU468 w;
        EXPECT_NEAR(MeasuredGainDb(w, 48000, c.f), c.db, c.tol) << c.f;
    }
}

TEST(WeightingFilters, WeightingsSideBySideGiveWhatEachGivesOnItsOwn) {
    // Six channels over two lane groups: A, C, AU, U, US1 (first-order and second-order chains of
    // different lengths in one vector) and ITU-R 468, whose peaking step after the chain runs on its
    // own; calls of different lengths. Every channel must hold what its weighting gives alone.
    auto make = [](int i) -> std::unique_ptr<CWeightingFilter> {
        switch (i) {
        case 0:
            return std::make_unique<CWeightingA>();
        case 1:
            return std::make_unique<CWeightingC>();
        case 2:
            return std::make_unique<CWeightingAU>();
        case 3:
            return std::make_unique<CWeightingU>();
        case 4:
            return std::make_unique<CWeightingUS1>();
        default:
            return std::make_unique<CWeightingITU468>();
        }
    };
    constexpr int kChannels = 6;
    std::unique_ptr<CWeightingFilter> side[kChannels], alone[kChannels];
    std::vector<float> got[kChannels], want[kChannels];
    for (int i = 0; i < kChannels; ++i) {
        side[i] = make(i);
        alone[i] = make(i);
        side[i]->m_sampleRate = alone[i]->m_sampleRate = 48000;
        got[i] = want[i] = iirtest::Noise(5000, 40 + static_cast<unsigned>(i));
    }
    for (int pos : {0, 700, 3000}) {
        const int len = pos == 0 ? 700 : (pos == 700 ? 2300 : 2000);
        CWeightingFilter* filters[kChannels];
        float* blocks[kChannels];
        for (int i = 0; i < kChannels; ++i) {
            filters[i] = side[i].get();
            blocks[i] = got[i].data() + pos;
            alone[i]->process(want[i].data() + pos, len);
        }
        CWeightingFilter::processSideBySide(filters, blocks, kChannels, len);
    }
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(got[i], want[i]) << "weighting " << i;
}
