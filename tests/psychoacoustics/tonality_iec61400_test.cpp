#include "psychoacoustics/tonality_iec61400.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/psychoacoustics/tonality_signals.h"

namespace {

CTonalityResult* Analyze(const TestSpectrum& s, CTonalityResult* r, int kind = 0) {
    auto e = std::make_unique<CTonalityIEC61400>();
    e->m_inputKind = kind;
    const std::vector<float> p = Powers(s.levels);
    e->AnalyzeSpectrum(s.frequencies.data(), s.lines(), kind == 2 ? p.data() : s.levels.data(), r);
    return r;
}

TEST(TonalityIEC61400, SyntheticTone) {
    TestSpectrum s = Flat(0, 4000, 1, 20);
    s.levels[1000] = 50;
    for (int kind : {0, 2}) {
        CTonalityResult r;
        Analyze(s, &r, kind);
        ASSERT_EQ(r.m_toneCount, 1);
        const CTonalityTone& t = r.m_tones[0];
        EXPECT_FLOAT_EQ(float(t.frequency), 1000.0f);
        EXPECT_NEAR(t.toneLevel, 50.00, 0.005);
        // Band lines 919 to 1082 Hz: L_pn = 20 + 10 lg(163 / 1.5).
        EXPECT_NEAR(t.maskingLevel, 20 + 10 * std::log10(163 / 1.5), 0.005);
        EXPECT_NEAR(t.maskingLevel, 40.36, 0.005);
        EXPECT_NEAR(t.deltaL, 9.64, 0.005);
        EXPECT_NEAR(t.audibility, 12.46, 0.005);
        // Only the total level, the tone count and the tones are set.
        EXPECT_EQ(r.m_adjustment, -1);
        EXPECT_EQ(r.m_meanDeltaL, -1.0);
        EXPECT_EQ(r.m_uncertainty, -1.0);
        EXPECT_NEAR(r.m_totalLevel, 10 * std::log10(4000 * 100.0 + 1e5), 1e-6);
    }
}

TEST(TonalityIEC61400, LowFrequencyToneHasItsBandFromTwentyHertz) {
    TestSpectrum s = Flat(0, 4000, 1, 20);
    s.levels[50] = 50;
    CTonalityResult r;
    Analyze(s, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_FLOAT_EQ(float(r.m_tones[0].frequency), 50.0f);
    // Band lines 20 to 101 Hz.
    EXPECT_NEAR(r.m_tones[0].maskingLevel, 20 + 10 * std::log10(81 / 1.5), 0.005);
    EXPECT_NEAR(r.m_tones[0].deltaL, 12.68, 0.005);
    EXPECT_NEAR(r.m_tones[0].audibility, 14.68, 0.005);
}

TEST(TonalityIEC61400, SpectraThatStartHighOrAreShort) {
    // From 100 Hz: the bands of the low lines start at the first line.
    TestSpectrum s = Flat(100, 2000, 1, 20);
    s.levels[50] = 50; // 150 Hz
    CTonalityResult r;
    Analyze(s, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_FLOAT_EQ(float(r.m_tones[0].frequency), 150.0f);
    // Three lines: the total level, no tones.
    const TestSpectrum three = Flat(100, 102, 1, 30);
    CTonalityResult t;
    t.ReplaceTones(2);
    Analyze(three, &t);
    EXPECT_EQ(t.m_toneCount, 0);
    EXPECT_EQ(t.m_tones, nullptr);
    EXPECT_NEAR(t.m_totalLevel, 30 + 10 * std::log10(3.0), 1e-5);
}

TEST(TonalityIEC61400, SineInNoise) {
    const TestSpectrum s = SineInNoise(10.0, 5);
    CTonalityResult r;
    Analyze(s, &r);
    ASSERT_GE(r.m_toneCount, 1);
    const int main = r.GetMainToneIndex();
    EXPECT_NEAR(r.m_tones[main].frequency, 1000.0, 0.01);
    EXPECT_NEAR(r.m_tones[main].deltaL, 10.0, 1.0);
    EXPECT_NEAR(r.m_tones[main].audibility, r.m_tones[main].deltaL + 2.82, 0.01);
}

TEST(TonalityIEC61400, PossibleTonesNeedAStrictMaximum) {
    // Three equal lines are no possible tone; with the middle one 0.01 dB higher they are one tone of
    // three lines, each counted with P / 1.5.
    TestSpectrum s = Flat(0, 4000, 1, 20);
    s.levels[999] = s.levels[1000] = s.levels[1001] = 50;
    CTonalityResult r;
    Analyze(s, &r);
    EXPECT_EQ(r.m_toneCount, 0);
    s.levels[1000] = 50.01f;
    Analyze(s, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    const double P = 1e5, P2 = std::pow(10.0, 5.001);
    EXPECT_NEAR(r.m_tones[0].toneLevel, 10 * std::log10((P + P2 + P) / 1.5), 1e-3);
    EXPECT_NEAR(r.m_tones[0].toneLevel, 10 * std::log10(2 * P), 0.01);
}

TEST(TonalityIEC61400, MaximaOfOneToneGiveOneResultTone) {
    TestSpectrum s = Flat(0, 4000, 1, 20);
    s.levels[1000] = 60;
    s.levels[1012] = 45; // a second maximum that is itself a possible tone
    CTonalityResult r;
    Analyze(s, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_FLOAT_EQ(float(r.m_tones[0].frequency), 1000.0f);
}

TEST(TonalityIEC61400, BadValuesStayInside) {
    std::vector<TestSpectrum> cases;
    TestSpectrum base = Flat(0, 4000, 1, 20);
    base.levels[1000] = 50;
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        TestSpectrum s = base;
        for (size_t i = 0; i < s.levels.size(); i += 5)
            s.levels[i] = bad;
        cases.push_back(s);
        TestSpectrum f = base;
        f.frequencies[2] = bad;
        cases.push_back(f);
        TestSpectrum g = base;
        g.frequencies[3000] = bad;
        cases.push_back(g);
    }
    TestSpectrum uneven = base;
    for (size_t i = 0; i < uneven.frequencies.size(); ++i)
        uneven.frequencies[i] = float((i * 7919) % 4001);
    cases.push_back(uneven);
    cases.push_back(Flat(0, 69999, 1, 20));   // beyond the tables: the first 65536 lines
    cases.push_back(Flat(0, 0, 1, 20));       // one line
    cases.push_back(TestSpectrum());          // none
    cases.push_back(Flat(0, 10000, 100, 20)); // bands of fewer than four lines
    for (const TestSpectrum& s : cases)
        for (int kind : {0, 2, 7}) {
            CTonalityResult r;
            Analyze(s, &r, kind);
            EXPECT_GE(r.m_toneCount, 0);
        }
    // Negative powers.
    auto e = std::make_unique<CTonalityIEC61400>();
    e->m_inputKind = 2;
    std::vector<float> negative(base.levels.size(), -1.0f);
    negative[1000] = 5.0f;
    CTonalityResult r;
    e->AnalyzeSpectrum(base.frequencies.data(), base.lines(), negative.data(), &r);
}

} // namespace
