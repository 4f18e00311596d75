#include "room/decay_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "room/reverb_results.h"
#include "tests/room/room_signals.h"

namespace {

double Db(double ratio) {
    return 10.0 * std::log10(ratio);
}

} // namespace

TEST(DecayEvaluation, SchroederCurveFallsFromOneToTheFloorAndStopsAtTheLimit) {
    std::vector<float> x = ExponentialDecay(8000, 1.0, 0.5, false);
    std::vector<float> curve(x.size());
    SchroederIntegrate(x.data(), curve.data(), static_cast<int>(x.size()), 0);
    EXPECT_NEAR(curve[0], 1.0, 1e-2); // only the first sample's share is missing
    EXPECT_FLOAT_EQ(curve.back(), 1e-12f);
    for (size_t i = 1; i < curve.size(); i++)
        ASSERT_LE(curve[i], curve[i - 1]) << i;
    // The share after sample i of an exponential decay is the decay itself: -60 dB after 0.5 s.
    EXPECT_NEAR(Db(curve[2000]), -30.0, 0.05);

    SchroederIntegrate(x.data(), curve.data(), static_cast<int>(x.size()), 100);
    for (size_t i = 100; i < curve.size(); i++)
        ASSERT_EQ(curve[i], 1e-12f) << i;
    EXPECT_GT(curve[50], 1e-12f);

    // In place gives the same curve.
    std::vector<float> inPlace = x;
    SchroederIntegrate(inPlace.data(), inPlace.data(), static_cast<int>(x.size()), 100);
    EXPECT_EQ(inPlace, curve);
}

TEST(DecayEvaluation, ExponentialDecayOfOneSecondGivesOneSecondInEveryRange) {
    const double fs = 8000;
    std::vector<float> x = ExponentialDecay(fs, 2.0, 1.0, false);
    CReverb_results r;
    AnalyzeBandsToRecord(x.data(), static_cast<int>(x.size()), fs, r, -5.0, -25.0, 40, 0);
    EXPECT_NEAR(r.EDT, 1.0, 0.01);
    EXPECT_NEAR(r.T20, 1.0, 0.01);
    EXPECT_NEAR(r.T30, 1.0, 0.01);
    EXPECT_NEAR(r.RT60, 1.0, 0.01);
    EXPECT_NEAR(r.nonlinearity, 0.0, 0.5);
    // The user range is fitted last, so its intercept stays even when it equals a fixed range.
    EXPECT_NEAR(r.intercept, 0.0, 0.1);
    CReverb_results other;
    AnalyzeBandsToRecord(x.data(), static_cast<int>(x.size()), fs, other, -10.0, -40.0, 40, 0);
    EXPECT_NEAR(other.RT60, 1.0, 0.01);
}

TEST(DecayEvaluation, FitWithoutUsableRangeOrRisingCurveGivesZero) {
    const double fs = 1000;
    std::vector<float> rising(1000);
    for (int i = 0; i < 1000; i++)
        rising[i] = static_cast<float>(std::pow(10.0, (-60.0 + 0.06 * i) / 10.0));
    double xi = 7, intercept = 7;
    EXPECT_EQ(FitDecayTime(rising.data(), 1000, fs, -5, -25, 40, &xi, &intercept), 0.0);
    EXPECT_EQ(intercept, 0.0);

    // No value reaches the start level although the end level is found.
    std::vector<float> low(1000, 1e-4f);
    xi = 7;
    EXPECT_EQ(FitDecayTime(low.data(), 1000, fs, -5, -45, 40, &xi, &intercept), 0.0);
    EXPECT_EQ(xi, 7.0);
    // A range shorter than points - 1 samples.
    std::vector<float> steep = {1.0f, 0.5f, 1e-3f, 1e-6f, 1e-9f};
    EXPECT_EQ(FitDecayTime(steep.data(), 5, fs, -1, -40, 40, nullptr, nullptr), 0.0);
}

TEST(DecayEvaluation, ResponseThatEndsInItsNoiseStillGivesAT30FromTheTail) {
    // 30 dB of decay, then a noise floor: the -35 dB end is only reached in the integration tail.
    const double fs = 8000;
    std::vector<float> x = ExponentialDecay(fs, 0.6, 1.0, true, 3);
    std::vector<float> noise = ExponentialDecay(fs, 1.0, 1e9, true, 4);
    for (float& v : noise)
        v *= 0.03f;
    x.insert(x.end(), noise.begin(), noise.end());
    CReverb_results r;
    AnalyzeBandsToRecord(x.data(), static_cast<int>(x.size()), fs, r, -5, -25, 40, 0);
    EXPECT_GT(r.T30, 0.0);
    EXPECT_GT(r.T20, 0.0);
}

TEST(DecayEvaluation, ClarityOfANoiseDecayFromTheStartOfTheArray) {
    // Sound from the first sample on: the onset walk reaches index 0, so the first millisecond counts
    // as early energy and C80 follows the exponential decay's 15.9 dB at T = 0.3 s.
    const double fs = 48000;
    for (double t60 : {0.3, 0.5, 1.0}) {
        std::vector<float> x = ExponentialDecay(fs, 2.0 * t60 + 0.3, t60, true, 11);
        CReverb_results r;
        AnalyzeClarity(x.data(), static_cast<int>(x.size()), fs, r);
        EXPECT_NEAR(Db(r.C80), ExponentialClarityDb(t60, 0.08), 0.4) << t60;
        EXPECT_NEAR(Db(r.C50), ExponentialClarityDb(t60, 0.05), 0.4) << t60;
        const double twoK = 6.0 * std::log(10.0) / t60;
        EXPECT_NEAR(r.D50, 1.0 - std::exp(-twoK * 0.05), 0.02) << t60;
        EXPECT_NEAR(r.D80, 1.0 - std::exp(-twoK * 0.08), 0.02) << t60;
        EXPECT_NEAR(r.centreTime, 1.0 / twoK, 0.05 / twoK) << t60;
    }
}

TEST(DecayEvaluation, ClarityMeasuresFromTheOnsetAfterSilenceAndCutsTrailingZeros) {
    const double fs = 48000;
    std::vector<float> decay = ExponentialDecay(fs, 1.0, 0.3, true, 5);
    std::vector<float> x(4800, 0.0f); // 100 ms of silence before the direct sound
    x.insert(x.end(), decay.begin(), decay.end());
    const size_t withoutZeros = x.size();
    CReverb_results a;
    AnalyzeClarity(x.data(), static_cast<int>(withoutZeros), fs, a);
    x.resize(withoutZeros + 48000, 0.0f); // a second of exact zeros after the response
    CReverb_results b;
    AnalyzeClarity(x.data(), static_cast<int>(x.size()), fs, b);
    EXPECT_NEAR(Db(a.C80), ExponentialClarityDb(0.3, 0.08), 0.4);
    EXPECT_DOUBLE_EQ(a.C80, b.C80);
    EXPECT_DOUBLE_EQ(a.centreTime, b.centreTime);
}

// Seven octave tones (phase i for tone i) under an exact-energy envelope after 10 ms of silence, down to
// a clean tail 240 dB below: the onset is where the silence ends, however small the tail's noise.
TEST(DecayEvaluation, ClarityOfACleanDecayAfterSilenceCountsFromItsOnset) {
    const double fs = 48000;
    for (double t60 : {0.5, 1.0, 2.0}) {
        std::vector<float> x(static_cast<size_t>((4.0 * t60 + 0.01) * fs), 0.0f);
        for (size_t n = 480; n < x.size(); ++n) {
            const double t = (n - 480.0) / fs;
            double sum = 0.0;
            int i = 0;
            for (double f : {125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0})
                sum += std::sin(2.0 * M_PI * f * t + i++);
            x[n] = static_cast<float>(sum * std::exp(-6.9078 * t / t60));
        }
        CReverb_results r;
        AnalyzeClarity(x.data(), static_cast<int>(x.size()), fs, r);
        const double twoK = 13.8155 / t60;
        EXPECT_NEAR(Db(r.C80), 10.0 * std::log10(std::exp(twoK * 0.08) - 1.0), 0.1) << t60;
        EXPECT_NEAR(r.D50, 1.0 - std::exp(-twoK * 0.05), 0.003) << t60;
    }
}

TEST(DecayEvaluation, ShortResponseKeepsTheClarityFieldsCleared) {
    const double fs = 48000;
    std::vector<float> x = ExponentialDecay(fs, 0.07, 0.3, true, 2);
    CReverb_results r;
    AnalyzeClarity(x.data(), static_cast<int>(x.size()), fs, r);
    EXPECT_EQ(r.C50, -1.0);
    EXPECT_EQ(r.C80, -1.0);
    EXPECT_EQ(r.D50, -1.0);
    EXPECT_EQ(r.D80, -1.0);
    EXPECT_EQ(r.C30, -1.0);
}

TEST(DecayEvaluation, MovingMeanSquareAndBlockRms) {
    std::vector<float> x = {1, 2, 3, 4};
    std::vector<float> y(4);
    MovingMeanSquare(x.data(), y.data(), 4, 2);
    EXPECT_EQ(y, (std::vector<float>{2.5f, 6.5f, 12.5f, 16.0f}));
    MovingMeanSquare(x.data(), x.data(), 4, 2);
    EXPECT_EQ(x, y);

    std::vector<float> blocks = {3, 4, 0, 0, 1, 1, 9};
    std::vector<float> out(3);
    EXPECT_EQ(BlockRms(blocks.data(), out.data(), 7, 2), 3);
    EXPECT_FLOAT_EQ(out[0], 5.0f / 3);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], std::sqrt(2.0f) / 3);
}

TEST(DecayEvaluation, MovingMeanSquareCurveIsNormalisedToItsFirstFifthOfASecond) {
    const double fs = 8000;
    std::vector<float> x = ExponentialDecay(fs, 2.0, 1.0, true, 8);
    std::vector<float> curve(x.size(), -5.0f);
    ComputeDecayCurve(x.data(), curve.data(), static_cast<int>(x.size()), 1, fs, 0);
    double mean = 0;
    for (int i = 0; i < 1600; i++)
        mean += curve[i];
    EXPECT_NEAR(mean / 1600, 1.0, 1e-4);
    std::vector<float> untouched(x.size(), -5.0f);
    ComputeDecayCurve(x.data(), untouched.data(), static_cast<int>(x.size()), 2, fs, 0);
    EXPECT_EQ(untouched[0], -5.0f);
}

TEST(DecayEvaluation, BandWindowAndCountsFollowTheSampleRateAndLimits) {
    struct Case {
        int bandsPerOctave;
        double fMin, fMax;
        int bands;
        float first, last;
    };
    const Case cases[] = {
        {1, 0, 0, 8, 63, 8000},         {3, 0, 0, 23, 63, 10000},     {3, 0, 16000, 25, 63, 16000},
        {3, 20000, 1000, 13, 63, 1000}, {1, 200, 3000, 4, 250, 2000},
    };
    const double fs = 48000;
    std::vector<float> x = ExponentialDecay(fs, 0.25, 0.1, true, 9);
    for (const Case& c : cases) {
        CReverb_results r;
        const int n = BandAnalysis(x.data(), static_cast<int>(x.size()), fs, -5, -25, 40, c.bandsPerOctave,
                                   c.fMin, c.fMax, r, 0, 0);
        const float* centres = c.bandsPerOctave == 1 ? r.octFcenter : r.oct3Fcenter;
        ASSERT_EQ(n, c.bands) << c.bandsPerOctave << " " << c.fMin << " " << c.fMax;
        EXPECT_FLOAT_EQ(centres[0], c.first);
        EXPECT_FLOAT_EQ(centres[n - 1], c.last);
    }
}

TEST(DecayEvaluation, OctaveBandsOfDecayingTonesGiveTheirReverberationTime) {
    const double fs = 48000;
    std::vector<float> x = DecayingTones(fs, 1.6, 0.8, {63, 125, 250, 500, 1000, 2000, 4000, 8000});
    CReverb_results r;
    AnalyzeBandsToRecord(x.data(), static_cast<int>(x.size()), fs, r, -5, -25, 40, 0);
    const int n = BandAnalysis(x.data(), static_cast<int>(x.size()), fs, -5, -25, 40, 1, 0, 0, r, 0, 0);
    ASSERT_EQ(n, 8);
    for (int i = 1; i < 7; i++) { // 125 Hz .. 4 kHz
        EXPECT_NEAR(r.octT20[i], 0.8, 0.02) << r.octFcenter[i];
        EXPECT_NEAR(r.octT30[i], 0.8, 0.02) << r.octFcenter[i];
        EXPECT_NEAR(r.octRT60[i], r.octT20[i], 1e-6) << "user range -5..-25 dB is T20";
    }
    // Truncation at the early decay changes nothing for a clean decay beyond a few per cent.
    CReverb_results t;
    BandAnalysis(x.data(), static_cast<int>(x.size()), fs, -5, -25, 40, 1, 0, 0, t, 0, 1);
    for (int i = 1; i < 7; i++)
        EXPECT_NEAR(t.octT20[i], 0.8, 0.04) << t.octFcenter[i];
}

TEST(DecayEvaluation, RateWithoutFixedFiltersLeavesTheBandsUnevaluated) {
    // 88.2 kHz has no filter table: no band may carry the wideband time under its name.
    const double fs = 88200;
    std::vector<float> x = ExponentialDecay(fs, 1.0, 0.4, true, 6);
    CReverb_results r;
    const int n = BandAnalysis(x.data(), static_cast<int>(x.size()), fs, -5, -25, 40, 3, 0, 0, r, 0, 0);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(r.oct3T20[i], 0.0f) << i;
        EXPECT_EQ(r.oct3EDT[i], 0.0f) << i;
        EXPECT_EQ(r.oct3RT60[i], 0.0f) << i;
        EXPECT_EQ(r.oct3C50[i], 0.0f) << i;
    }
}

TEST(DecayEvaluation, FixedBandAndButterworthFiltersChangeOnlyWhatTheyShould) {
    const double fs = 48000;
    std::vector<float> x = ExponentialDecay(fs, 0.2, 0.2, true, 12);
    std::vector<float> y = x;
    BandFilterFloatArray(y.data(), static_cast<int>(y.size()), fs, 0.0, fs / 2);
    EXPECT_EQ(x, y); // both edges open: nothing to do
    BandFilterFloatArray(y.data(), static_cast<int>(y.size()), fs, 500.0, 2000.0);
    EXPECT_NE(x, y);

    std::vector<float> z = x;
    FilterFixedBand(z.data(), static_cast<int>(z.size()), fs, 90000.0, 1); // no band that high
    EXPECT_EQ(x, z);
    FilterFixedBand(z.data(), static_cast<int>(z.size()), fs, 900.0, 2); // no such band kind
    EXPECT_EQ(x, z);
    FilterFixedBand(z.data(), static_cast<int>(z.size()), fs, 900.0, 1); // the 1 kHz octave
    EXPECT_NE(x, z);

    // A filtered copy of the smooth decay still decays with its time.
    std::vector<float> d = ExponentialDecay(fs, 2.0, 0.5, true, 13);
    double xi = 0, ic = 0;
    EXPECT_NEAR(
        AnalyzeFilteredCopy(d.data(), static_cast<int>(d.size()), fs, -5, -25, 40, &xi, &ic, 700, 1400), 0.5,
        0.04);
}
