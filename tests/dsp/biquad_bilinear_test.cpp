#include "dsp/biquad_bilinear.h"

#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using iirtest::Db;

TEST(BiquadBilinear, NewFilterIsOff) {
    CBiquadBilinear f;
    f.m_fs = 48000;
    std::vector<float> x = {1, 2, 3};
    f.process(x.data(), 3);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
}

TEST(BiquadBilinear, LowpassAtQuarterRate) {
    CBiquadBilinear f;
    f.m_fs = 48000;
    f.m_f = 12000;
    f.m_type = CBiquadBilinear::LowPass;
    f.design();
    EXPECT_NEAR(f.m_b0, 1.0 / (2.0 + std::sqrt(2.0)), 1e-15);
    EXPECT_NEAR(f.response(0), 1.0, 1e-12);
    EXPECT_NEAR(f.response(12000), 1.0 / std::sqrt(2.0), 1e-12);
    f.m_type = CBiquadBilinear::HighPass;
    f.design();
    EXPECT_NEAR(f.response(24000 - 1e-9), 1.0, 1e-9);
    EXPECT_NEAR(f.response(12000), 1.0 / std::sqrt(2.0), 1e-12);
    // Running agrees with the response.
    f.m_enabled = 1;
    auto run = [&f](float* p, int n) { f.process(p, n); };
    EXPECT_NEAR(iirtest::MeasureGain(run, 48000, 3000), f.response(3000), 1e-3);
}

TEST(BiquadBilinear, PeakingAndShelvesReachTheirGain) {
    struct Case {
        int type;
        double G, probe, want; // magnitude in dB at the probe frequency
    } cases[] = {
        {CBiquadBilinear::Peaking, 6, 1000, 6},    {CBiquadBilinear::Peaking, -6, 1000, -6},
        {CBiquadBilinear::LowShelf, 10, 20, 10},   {CBiquadBilinear::LowShelf, -10, 20, -10},
        {CBiquadBilinear::HighShelf, 8, 20000, 8}, {CBiquadBilinear::HighShelf, -8, 20000, -8},
        {CBiquadBilinear::LowShelf, 10, 20000, 0}, {CBiquadBilinear::HighShelf, -8, 20, 0},
    };
    for (const Case& c : cases) {
        CBiquadBilinear f;
        f.m_fs = 48000;
        f.m_f = 1000;
        f.m_type = c.type;
        f.m_G = c.G;
        f.design();
        EXPECT_NEAR(Db(f.response(c.probe)), c.want, 0.05) << c.type << " " << c.G;
        f.m_cascade = 1;
        EXPECT_NEAR(Db(f.response(c.probe)), 2 * c.want, 0.1) << c.type << " " << c.G;
    }
    CBiquadBilinear p;
    p.m_fs = 48000;
    p.m_type = CBiquadBilinear::Peaking;
    p.m_G = 6;
    p.design();
    EXPECT_NEAR(p.response(1000), std::pow(10.0, 6.0 / 20.0), 1e-9);
}

TEST(BiquadBilinear, RedesignRules) {
    CBiquadBilinear f;
    f.m_fs = 48000;
    f.m_enabled = 1;
    f.m_type = CBiquadBilinear::Peaking;
    f.m_G = 3;
    std::vector<float> x(16, 1.0f);
    f.process(x.data(), 16);
    const double b0 = f.m_b0;
    f.m_G = 3.0000001; // any gain change redesigns
    f.process(x.data(), 16);
    EXPECT_NE(f.m_b0, b0);
    const double b0b = f.m_b0;
    f.m_f = 1000 + 1e-8 * 48000 * 0.5; // below 1e-8 of the rate: no redesign
    f.process(x.data(), 16);
    EXPECT_EQ(f.m_b0, b0b);
    f.m_f = 1001;
    f.process(x.data(), 16);
    EXPECT_NE(f.m_b0, b0b);
}

TEST(BiquadBilinear, TextForm) {
    CBiquadBilinear f;
    f.m_enabled = 1;
    f.m_type = 3;
    f.m_cascade = 1;
    f.m_G = -4.5;
    f.m_f = 2500;
    f.m_Q = 0.8;
    const CString line = f.toText(5, 2);
    EXPECT_STREQ(line.GetString(), "5; 2; 1; 3; 1; -4.500000e+00; 2.500000e+03; 8.000000e-01");
    CBiquadBilinear g;
    int a = 0, b = 0;
    g.fromText(line, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(g.m_type, 3);
    EXPECT_EQ(g.m_cascade, 1);
    EXPECT_DOUBLE_EQ(g.m_G, -4.5);
    EXPECT_DOUBLE_EQ(g.m_f, 2500);
    EXPECT_DOUBLE_EQ(g.m_Q, 0.8);
    CBiquadBilinear h;
    h.m_G = 9;
    h.fromText("0; 3; 1; 4");
    EXPECT_EQ(h.m_enabled, 1);
    EXPECT_EQ(h.m_type, 4);
    EXPECT_EQ(h.m_cascade, 0);
    EXPECT_EQ(h.m_G, 0.0);
    EXPECT_EQ(h.m_f, 1000.0);
    EXPECT_DOUBLE_EQ(h.m_Q, std::sqrt(2.0));
}

TEST(BiquadBilinear, StableAtEveryRateAndForOutOfRangeEntries) {
    const struct {
        int type;
        double f, G, Q;
    } cases[] = {{0, 10, 0, 1.4},   {1, 20000, 0, 1.4}, {2, 50, 12, 0.7},
                 {3, 8000, -12, 2}, {4, 3000, 15, 10},  {4, 30000, -20, 0.5},
                 {0, 1e6, 0, 1},    {4, 1000, 6, -1},   {2, 0, 6, 1}};
    for (double rate : iirtest::SystemRates())
        for (const auto& c : cases) {
            CBiquadBilinear f;
            f.m_fs = rate;
            f.m_enabled = 1;
            f.m_cascade = 1;
            f.m_type = c.type;
            f.m_f = c.f;
            f.m_G = c.G;
            f.m_Q = c.Q;
            const auto r = iirtest::RunImpulse([&f](float* p, int n) { f.process(p, n); }, rate);
            EXPECT_TRUE(r.finite) << rate << " " << c.type << " " << c.f;
            EXPECT_LT(r.peak, 100.0) << rate << " " << c.type << " " << c.f;
            EXPECT_LT(r.tail, 1e-3) << rate << " " << c.type << " " << c.f;
        }
}
