#include "psychoacoustics/stationary_loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Bands(float level) {
    return std::vector<float>(28, level);
}

TEST(StationaryLoudness, Iso532TestSignalOne) {
    // ISO 532-1:2017 annex B.2, test signal 1: 83.2957 sone.
    const std::vector<float> levels = {-60, -60, 78, 79, 89, 72, 80, 89, 75, 87, 85, 79, 86, 80,
                                       71,  70,  72, 71, 72, 74, 69, 65, 67, 77, 68, 58, 45, 30};
    EXPECT_NEAR(CalcLoudnessFromBandLevels(levels.data()), 83.2957, 83.2957 * 1e-3);
    std::vector<float> pattern(240, -1.0f);
    EXPECT_NEAR(CalcLoudnessAndPattern(levels.data(), pattern.data()), 83.2957, 83.2957 * 1e-3);
    // The pattern integrates to the loudness.
    double sum = 0;
    for (float v : pattern) {
        EXPECT_GE(v, 0.0f);
        sum += v * 0.1;
    }
    EXPECT_NEAR(sum, 83.2957, 83.2957 * 0.01);
}

TEST(StationaryLoudness, OneThirdOctaveAtFortyDecibelsIsNotTheWholeSone) {
    // The 1 kHz band alone at 40 dB; a 1 kHz tone also excites the neighbouring bands.
    std::vector<float> levels = Bands(-200);
    levels[16] = 40;
    EXPECT_NEAR(CalcLoudnessFromBandLevels(levels.data()), 0.927, 0.0005);
}

TEST(StationaryLoudness, CriticalBandAdaptationPrecedesTheThresholdTest) {
    // At 1 kHz the adaptation is 1.5 dB and the threshold 3 dB: the band needs more than 4.5 dB.
    std::vector<float> levels = Bands(-200);
    levels[16] = 4.5f;
    EXPECT_EQ(CalcLoudnessFromBandLevels(levels.data()), 0.0f);
    levels[16] = 4.6f;
    EXPECT_GT(CalcLoudnessFromBandLevels(levels.data()), 0.0f);
}

TEST(StationaryLoudness, SilenceGivesNothing) {
    const std::vector<float> levels = Bands(-200);
    std::vector<float> pattern(240, -1.0f);
    EXPECT_EQ(CalcLoudnessAndPattern(levels.data(), pattern.data()), 0.0f);
    for (float v : pattern)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(CalcSharpnessDIN45692(pattern.data()), 0.0f);
}

TEST(StationaryLoudness, NonFiniteLevelsStillReturn) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        std::vector<float> levels = Bands(60);
        levels[3] = bad;
        levels[20] = bad;
        std::vector<float> pattern(240);
        CalcLoudnessAndPattern(levels.data(), pattern.data());
        CalcSharpnessDIN45692(pattern.data());
    }
}

TEST(StationaryLoudness, BandAWeightsAreThoseOfIec61672) {
    // IEC 61672-1 table 3, 100 Hz to 10 kHz.
    const float iec[21] = {-19.1f, -16.1f, -13.4f, -10.9f, -8.6f, -6.6f, -4.8f, -3.2f, -1.9f, -0.8f, 0.0f,
                           0.6f,   1.0f,   1.2f,   1.3f,   1.2f,  1.0f,  0.5f,  -0.1f, -1.1f, -2.5f};
    for (int b = 0; b < 21; ++b) {
        std::vector<float> levels = Bands(-200);
        levels[size_t(b + 6)] = 0;
        EXPECT_NEAR(CalcLevelAFromBandLevels(levels.data()), iec[b], 1e-4) << GetThirdOctaveCentre(b + 6);
    }
    const std::vector<float> zero = Bands(0);
    EXPECT_NEAR(CalcLevelAFromBandLevels(zero.data()), 11.73, 0.005);
    // Bands below 100 Hz and the 12.5 kHz band do not count.
    std::vector<float> outside = Bands(-200);
    for (int b : {0, 1, 2, 3, 4, 5, 27})
        outside[size_t(b)] = 100;
    EXPECT_LT(CalcLevelAFromBandLevels(outside.data()), -100.0f);
}

TEST(StationaryLoudness, BandSelection) {
    std::vector<float> f, l;
    for (int i = 0; i < 28; ++i) {
        f.push_back(float(GetThirdOctaveCentre(i)));
        l.push_back(float(40 + i));
    }
    const float direct = CalcLoudnessFromBandLevels(l.data());
    EXPECT_EQ(CalcLoudnessFromThirdOctaves(f.data(), l.data(), 28), direct);

    // A list from 20 Hz: the 20 Hz band is skipped.
    std::vector<float> f20 = f, l20 = l;
    f20.insert(f20.begin(), 20.0f);
    l20.insert(l20.begin(), 99.0f);
    float out[28];
    EXPECT_EQ(SelectThirdOctaveBands(f20.data(), l20.data(), 29, out), 1);
    EXPECT_EQ(CalcLoudnessFromThirdOctaves(f20.data(), l20.data(), 29), direct);

    // A list ending at 8 kHz: the two top bands count as -200 dB.
    EXPECT_EQ(SelectThirdOctaveBands(f.data(), l.data(), 26, out), 0);
    EXPECT_EQ(out[25], l[25]);
    EXPECT_EQ(out[26], -200.0f);
    EXPECT_EQ(out[27], -200.0f);

    // Sixth-octave bands from 25 Hz: at most 28 bands are taken.
    std::vector<float> f6, l6;
    for (int i = 0; i < 60; ++i) {
        f6.push_back(float(25.0 * std::pow(2.0, i / 6.0)));
        l6.push_back(float(i));
    }
    EXPECT_EQ(SelectThirdOctaveBands(f6.data(), l6.data(), 60, out), 0);
    EXPECT_EQ(out[27], 27.0f);

    // The copy stops after the first band at or above 12.5 kHz.
    std::vector<float> fHigh = {1000, 12500, 16000}, lHigh = {1, 2, 3};
    EXPECT_EQ(SelectThirdOctaveBands(fHigh.data(), lHigh.data(), 3, out), 0);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], -200.0f);

    // No band reaches 24.9 Hz.
    std::vector<float> low = {10, 12.5f, 16, 20}, lowLevels = {80, 80, 80, 80};
    std::vector<float> pattern(240, 7.0f);
    EXPECT_EQ(SelectThirdOctaveBands(low.data(), lowLevels.data(), 4, out), -1);
    EXPECT_EQ(CalcLoudnessFromThirdOctaves(low.data(), lowLevels.data(), 4), -1.0f);
    EXPECT_EQ(CalcLoudnessAndPatternFromThirdOctaves(low.data(), lowLevels.data(), 4, pattern.data()), -1.0f);
    EXPECT_EQ(CalcLevelAFromThirdOctaves(low.data(), lowLevels.data(), 4), -1.0f);
    EXPECT_EQ(pattern[0], 7.0f);
    EXPECT_EQ(SelectThirdOctaveBands(low.data(), lowLevels.data(), 0, out), -1);
}

TEST(StationaryLoudness, ThirdOctaveCentres) {
    EXPECT_EQ(GetThirdOctaveCentre(0), 25);
    EXPECT_EQ(GetThirdOctaveCentre(1), 32);
    EXPECT_EQ(GetThirdOctaveCentre(16), 1000);
    EXPECT_EQ(GetThirdOctaveCentre(27), 12500);
    EXPECT_EQ(GetThirdOctaveCentre(-1), 0);
    EXPECT_EQ(GetThirdOctaveCentre(28), 0);
}

} // namespace
