#include "dsp/parametric_eq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

std::string Write(const TempDir& dir, const std::string& text) {
    const std::string p = dir.file("eq.txt");
    std::ofstream(p) << text;
    return p;
}

double Rms(const std::vector<float>& x, size_t from) {
    double s = 0;
    for (size_t i = from; i < x.size(); i++)
        s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(x.size() - from));
}

TEST(ParametricEQ, LinesGiveSectionsAndTheOverallGain) {
    TempDir dir;
    CParametricEQ eq;
    EXPECT_EQ(eq.load(Write(dir, "1000 6 2\n0 -3\n").c_str()), 1);
    ASSERT_EQ(eq.m_sections.size(), 1u);
    const CBiquadBilinear& s = *eq.m_sections[0];
    EXPECT_EQ(s.m_f, 1000.0);
    EXPECT_EQ(s.m_G, 6.0);
    EXPECT_EQ(s.m_Q, 2.0);
    EXPECT_EQ(s.m_type, CBiquadBilinear::Peaking);
    EXPECT_EQ(s.m_enabled, 1);
    EXPECT_EQ(eq.m_dGain, -3.0);

    EXPECT_EQ(eq.load(Write(dir, "500 -4\n-1 2\n0 -1.5\n250 3 0.7\n").c_str()), 2);
    EXPECT_FLOAT_EQ(eq.m_sections[0]->m_Q, 1.4141f);
    EXPECT_EQ(eq.m_sections[1]->m_f, 250.0);
    EXPECT_EQ(eq.m_dGain, -1.5) << "the last gain line wins";

    EXPECT_EQ(eq.load(Write(dir, "100 1 1\nnan 3 1\n200 inf 1\n300 2 1\nword\n400 2 1\n").c_str()), 2)
        << "no-number values skipped, reading ends at the first line of fewer than two numbers";
    EXPECT_EQ(eq.m_dGain, 0.0) << "a new file without a gain line";
    EXPECT_EQ(eq.load(dir.file("missing.txt").c_str()), -1);
    EXPECT_EQ(eq.m_nSections, 2) << "unchanged";
}

TEST(ParametricEQ, ProcessAppliesGainAndSectionsAndMagnitudeIsTheirProduct) {
    TempDir dir;
    CParametricEQ eq;
    eq.m_enable = 1;
    eq.m_sampleRate = 48000;
    std::vector<float> x(4800, 0.25f), y = x;
    EXPECT_EQ(eq.processBlock(y.data(), static_cast<int>(y.size())), 0);
    EXPECT_EQ(y, x) << "no sections and gain 0";
    EXPECT_EQ(eq.magnitudeAt(1000), 1.0);

    eq.load(Write(dir, "1000 6 2\n").c_str());
    EXPECT_NEAR(20 * std::log10(eq.magnitudeAt(1000)), 6.0, 1e-6);
    const double peak = eq.magnitudeAt(1000);
    eq.load(Write(dir, "4000 -10 1\n").c_str());
    const double cut = eq.magnitudeAt(1000);
    EXPECT_LT(cut, 1.0);
    eq.load(Write(dir, "1000 6 2\n4000 -10 1\n0 -3\n").c_str());
    const double at1k = eq.magnitudeAt(1000);
    EXPECT_NEAR(at1k, peak * cut, 1e-12);
    std::vector<float> sine(48000);
    for (size_t i = 0; i < sine.size(); i++)
        sine[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 48000));
    std::vector<float> out = sine;
    EXPECT_EQ(eq.processBlock(out.data(), static_cast<int>(out.size())), 2);
    EXPECT_NEAR(20 * std::log10(Rms(out, 24000) / Rms(sine, 24000)), 20 * std::log10(at1k) - 3, 0.05);
    EXPECT_EQ(eq.magnitudeAt(1000), at1k) << "asking does not disturb the running sections";
    eq.m_enable = 0;
    std::vector<float> off = sine;
    EXPECT_EQ(eq.processBlock(off.data(), static_cast<int>(off.size())), 0);
    EXPECT_EQ(off, sine);
}

} // namespace
