#include "psychoacoustics/tonality_din45681.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "psychoacoustics/tonality_din45681_search.h"
#include "tests/psychoacoustics/tonality_signals.h"

namespace {

struct Outcome {
    int kT = -9, tones = -9, bands = -9;
    double mean = -99, u = -99, total = -99;
    std::vector<float> toneF = std::vector<float>(9000), toneDL = std::vector<float>(9000),
                       bandLo = std::vector<float>(9000), bandHi = std::vector<float>(9000);
};

// The three forms: the stand-alone search in dB, the analyser in dB and the analyser in power.
enum Form { kStandAlone, kAnalyserDB, kAnalyserPower };

Outcome Search(Form form, const TestSpectrum& s, int stride = 0, int spectra = 1,
               const std::vector<float>* all = nullptr, CTonalityDIN45681* analyser = nullptr) {
    Outcome o;
    const std::vector<float>& dB = all ? *all : s.levels;
    if (form == kStandAlone) {
        EvaluateTonalityDIN45681(s.frequencies.data(), s.lines(), dB.data(), stride, spectra, &o.kT, &o.mean,
                                 &o.u, &o.tones, o.toneF.data(), &o.bands, o.bandLo.data(), o.bandHi.data(),
                                 o.toneDL.data(), &o.total);
        return o;
    }
    std::unique_ptr<CTonalityDIN45681> own;
    if (!analyser) {
        own = std::make_unique<CTonalityDIN45681>();
        analyser = own.get();
    }
    analyser->m_inputKind = form == kAnalyserPower ? 2 : 0;
    const std::vector<float> p = Powers(dB);
    analyser->Evaluate(s.frequencies.data(), s.lines(), form == kAnalyserPower ? p.data() : dB.data(), stride,
                       spectra, &o.kT, &o.mean, &o.u, &o.tones, o.toneF.data(), &o.bands, o.bandLo.data(),
                       o.bandHi.data(), o.toneDL.data(), &o.total);
    return o;
}

TestSpectrum OneTone(double x) {
    TestSpectrum s = Flat(0, 4000, 2, 30);
    s.levels[size_t(LineOf(s, 1000))] = float(30 + x);
    return s;
}

TEST(TonalityDIN45681, SyntheticToneInEveryForm) {
    // dL = X + 1.76 - 10 lg(162.22 / 2) + 2.82 = X - 14.51; U over the 80 masking lines of 924..1084 Hz.
    const double U = 1.645 * std::sqrt(9.0 * (1.0 + 1.0 / 80) + std::pow(4.34 * 2 / 162.22, 2));
    struct Case {
        double x, dL;
        int kT;
    } cases[] = {{20, 5.49, 3}, {30, 15.49, 6}};
    for (Form form : {kStandAlone, kAnalyserDB, kAnalyserPower})
        for (const Case& c : cases) {
            const Outcome o = Search(form, OneTone(c.x));
            ASSERT_EQ(o.tones, 1) << form << " " << c.x;
            EXPECT_FLOAT_EQ(o.toneF[0], 1000.0f);
            EXPECT_NEAR(o.toneDL[0], c.dL, 0.01);
            EXPECT_NEAR(o.mean, c.dL, 0.01);
            EXPECT_EQ(o.kT, c.kT);
            EXPECT_NEAR(o.u, U, 0.005);
            EXPECT_NEAR(U, 4.97, 0.005);
            EXPECT_EQ(o.bands, 0);
        }
    for (Form form : {kStandAlone, kAnalyserDB, kAnalyserPower}) {
        const Outcome o = Search(form, OneTone(10));
        EXPECT_EQ(o.tones, 0);
        EXPECT_EQ(o.bands, 0);
        EXPECT_NEAR(o.mean, -10.0, 1e-9);
        EXPECT_EQ(o.kT, 0);
        EXPECT_EQ(o.u, -1.0);
    }
    // Through the stand-alone result.
    CTonalityResult r;
    const TestSpectrum s = OneTone(20);
    AnalyzeSpectrumDIN45681(s.frequencies.data(), s.lines(), s.levels.data(), 0, 1, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_NEAR(r.m_tones[0].deltaL, 5.49, 0.01);
    EXPECT_EQ(r.m_adjustment, 3);
    EXPECT_NEAR(r.m_uncertainty, U, 0.005);
}

TEST(TonalityDIN45681, SineInNoise) {
    // The tone 10 dB above the masking threshold of its critical band.
    const TestSpectrum s = SineInNoise(10.0 - 2.0 - std::log10(1 + std::pow(1000 / 502.0, 2.5)), 11);
    for (Form form : {kStandAlone, kAnalyserPower}) {
        const Outcome o = Search(form, s);
        ASSERT_EQ(o.tones, 1) << form;
        EXPECT_NEAR(o.toneF[0], 1000.0, 0.01);
        EXPECT_NEAR(o.toneDL[0], 10.0, 1.0);
        EXPECT_EQ(o.kT, 5);
    }
}

TEST(TonalityDIN45681, TwoTonesInOneCriticalBand) {
    struct Case {
        double second;
        int bands;
    } cases[] = {{320, 1}, {330, 0}};
    for (const Case& c : cases) {
        TestSpectrum s = Flat(0, 4000, 2, 30);
        s.levels[size_t(LineOf(s, 300))] = 55;
        s.levels[size_t(LineOf(s, c.second))] = 55;
        const Outcome o = Search(kStandAlone, s);
        ASSERT_EQ(o.tones, 2) << c.second;
        EXPECT_EQ(o.bands, c.bands) << c.second;
        if (c.bands) {
            // The critical band of about 107 Hz around the tones.
            EXPECT_LT(o.bandLo[0], 300.0f);
            EXPECT_GT(o.bandHi[0], float(c.second));
            EXPECT_NEAR(o.bandHi[0] - o.bandLo[0], 107.0, 6.0);
            // Two tones and their power together are louder than either alone.
            EXPECT_GT(o.mean, o.toneDL[0]);
        }
    }
}

TEST(TonalityDIN45681, EnergeticMeanOverSpectra) {
    // 6 dB in the first of three spectra: 10 lg((10^0.6 + 0.1 + 0.1) / 3) = 1.44 dB.
    const TestSpectrum tone = OneTone(20.51), none = Flat(0, 4000, 2, 30);
    std::vector<float> all = tone.levels;
    all.insert(all.end(), none.levels.begin(), none.levels.end());
    all.insert(all.end(), none.levels.begin(), none.levels.end());
    for (Form form : {kStandAlone, kAnalyserPower}) {
        const Outcome o = Search(form, tone, tone.lines(), 3, &all);
        EXPECT_NEAR(o.toneDL[0], 6.0, 0.01);
        EXPECT_NEAR(o.mean, 1.44, 0.01);
        EXPECT_EQ(o.kT, 1);
        EXPECT_EQ(o.tones, 1);
    }
}

TEST(TonalityDIN45681, NothingBelowNinetyHertzButItsLevelCounts) {
    TestSpectrum s = Flat(0, 4000, 2, -200);
    for (size_t i = 0; i < s.levels.size(); ++i)
        s.levels[i] = 30;
    s.levels[size_t(LineOf(s, 80))] = 70;
    const Outcome o = Search(kStandAlone, s);
    EXPECT_EQ(o.tones, 0);
    EXPECT_EQ(o.kT, 0);
    // The total level covers every line.
    TestSpectrum quiet = Flat(0, 4000, 2, -200);
    quiet.levels[size_t(LineOf(quiet, 40))] = 50;
    EXPECT_NEAR(Search(kStandAlone, quiet).total, 50.0, 1e-6);
    EXPECT_NEAR(Search(kAnalyserDB, quiet).total, 50.0, 1e-6);
}

TEST(TonalityDIN45681, AnotherSpacingRebuildsTheTables) {
    CTonalityDIN45681 a;
    const Outcome two = Search(kAnalyserDB, OneTone(30), 0, 1, nullptr, &a);
    EXPECT_NEAR(two.toneDL[0], 15.49, 0.01);
    // The same number of lines 1 Hz apart: dL = X + 1.76 - 10 lg(162.22) + 2.82.
    TestSpectrum s = Flat(0, 2000, 1, 30);
    s.levels[size_t(LineOf(s, 1000))] = 60;
    ASSERT_EQ(s.lines(), OneTone(30).lines());
    const Outcome one = Search(kAnalyserDB, s, 0, 1, nullptr, &a);
    ASSERT_EQ(one.tones, 1);
    EXPECT_NEAR(one.toneDL[0], 30 + 1.76 - 10 * std::log10(162.22) + 2.82, 0.02);
    EXPECT_EQ(a.m_tables.m_spacing, 1.0);
}

TEST(TonalityDIN45681, BoundsOfLinesAndLists) {
    // 9001 lines: the first 9000 are evaluated.
    TestSpectrum big = Flat(0, 18000, 2, 30);
    big.levels[size_t(LineOf(big, 1000))] = 60;
    ASSERT_EQ(big.lines(), 9001);
    for (Form form : {kStandAlone, kAnalyserDB}) {
        const Outcome o = Search(form, big);
        EXPECT_EQ(o.tones, 1) << form;
    }
    // One line, or a spacing that is not positive: no tone.
    TestSpectrum one = Flat(1000, 1000, 2, 80);
    TestSpectrum backwards = OneTone(30);
    std::reverse(backwards.frequencies.begin(), backwards.frequencies.end());
    for (const TestSpectrum* s : {&one, &backwards})
        for (Form form : {kStandAlone, kAnalyserDB, kAnalyserPower}) {
            const Outcome o = Search(form, *s);
            EXPECT_EQ(o.tones, 0);
            EXPECT_EQ(o.kT, 0);
            EXPECT_NEAR(o.mean, -10.0, 1e-9);
        }
    // Tones every 24 Hz, 70 times over: the lists stop at 9000 entries.
    TestSpectrum comb = Flat(0, 4000, 2, 30);
    for (int f = 120; f < 3900; f += 24)
        comb.levels[size_t(LineOf(comb, f))] = 60;
    const Outcome full = Search(kStandAlone, comb, 0, 70);
    EXPECT_EQ(full.tones, 9000);
    CTonalityDIN45681 a;
    a.m_inputKind = 0;
    CTonalityResult r;
    a.AnalyzeSpectrum(comb.frequencies.data(), comb.lines(), comb.levels.data(), 0, 70, &r);
    EXPECT_EQ(r.m_toneCount, 9000);
    EXPECT_LE(r.m_bandCount, 9000);
}

TEST(TonalityDIN45681, BadValuesEndTheSearch) {
    const TestSpectrum base = OneTone(30);
    std::vector<TestSpectrum> cases;
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        TestSpectrum s = base;
        for (size_t i = 0; i < s.levels.size(); i += 7)
            s.levels[i] = bad;
        cases.push_back(s);
        TestSpectrum f = base;
        f.frequencies[1] = bad;
        cases.push_back(f);
    }
    TestSpectrum uneven = base;
    for (size_t i = 0; i < uneven.frequencies.size(); ++i)
        uneven.frequencies[i] = float(i * i % 977);
    cases.push_back(uneven);
    for (const TestSpectrum& s : cases) {
        for (Form form : {kStandAlone, kAnalyserDB, kAnalyserPower}) {
            const Outcome o = Search(form, s);
            EXPECT_GE(o.kT, 0);
            EXPECT_LE(o.kT, 6);
        }
        // Negative powers.
        CTonalityDIN45681 a;
        a.m_inputKind = 2;
        std::vector<float> negative(s.levels.size(), -1.0f);
        CTonalityResult r;
        a.AnalyzeSpectrum(s.frequencies.data(), s.lines(), negative.data(), 0, 1, &r);
    }
}

TEST(TonalityDIN45681, TonalAdjustmentSteps) {
    struct Case {
        double dL;
        int kT;
    } cases[] = {{-10, 0},  {0, 0}, {0.01, 1}, {2, 1},  {2.01, 2},  {4, 2}, {6, 3},
                 {6.01, 4}, {9, 4}, {9.01, 5}, {12, 5}, {12.01, 6}, {40, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(TonalAdjustmentDIN45681(c.dL), c.kT) << c.dL;
}

} // namespace
