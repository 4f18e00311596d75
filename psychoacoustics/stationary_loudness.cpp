#include "psychoacoustics/stationary_loudness.h"

#include <cmath>

#include "psychoacoustics/loudness_steps.h"

namespace {

float StationaryLoudness(const float* levels, float* pattern) {
    float TI[kLowBands];
    for (int i = 0; i < kLowBands; ++i)
        TI[i] = CorrectedLowBandIntensity<float>(levels[i], i);
    const float LCB[kLowCriticalBands] = {10.0f * std::log10(TI[0] + TI[1] + TI[2] + TI[3] + TI[4] + TI[5]),
                                          10.0f * std::log10(TI[6] + TI[7] + TI[8]),
                                          10.0f * std::log10(TI[9] + TI[10])};
    float NS[kCriticalBands];
    for (int i = 0; i < 20; ++i) {
        // This older form adapts the level to the critical band before the threshold test.
        const float LE = (i < kLowCriticalBands ? LCB[i] : levels[i + 8]) - kA0[i] - kDCB[i];
        NS[i] = LE > kLTQ[i] ? CoreLoudnessAbove<float>(LE, i) : 0.0f;
    }
    NS[20] = 0.0f;
    NS[0] = CorrectedLowestCoreLoudness<float>(NS[0]);
    return LoudnessSlopes<float>(NS, [pattern](int k, float v) {
        if (pattern)
            pattern[k] = v;
    });
}

} // namespace

float CalcLoudnessFromBandLevels(const float* levels) {
    return StationaryLoudness(levels, nullptr);
}

float CalcLoudnessAndPattern(const float* levels, float* pattern) {
    return StationaryLoudness(levels, pattern);
}

int SelectThirdOctaveBands(const float* frequencies, const float* levels, int count, float* out) {
    for (int i = 0; i < kLoudnessBands; ++i)
        out[i] = -200.0f;
    int first = 0;
    while (first < count && !(frequencies[first] >= 24.9f))
        ++first;
    if (first >= count)
        return -1;
    for (int i = first, o = 0; i < count && o < kLoudnessBands; ++i, ++o) {
        out[o] = levels[i];
        if (!(frequencies[i] < 12500.0f))
            break;
    }
    return first;
}

float CalcLoudnessFromThirdOctaves(const float* frequencies, const float* levels, int count) {
    float bands[kLoudnessBands];
    if (SelectThirdOctaveBands(frequencies, levels, count, bands) < 0)
        return -1.0f;
    return CalcLoudnessFromBandLevels(bands);
}

float CalcLoudnessAndPatternFromThirdOctaves(const float* frequencies, const float* levels, int count,
                                             float* pattern) {
    float bands[kLoudnessBands];
    if (SelectThirdOctaveBands(frequencies, levels, count, bands) < 0)
        return -1.0f;
    return CalcLoudnessAndPattern(bands, pattern);
}

float CalcLevelAFromBandLevels(const float* levels) {
    float sum = 0.0f;
    for (int b = 0; b < 21; ++b)
        sum += std::pow(10.0f, (levels[b + 6] + kBandAWeights[b]) / 10.0f);
    return 10.0f * std::log10(sum);
}

float CalcLevelAFromThirdOctaves(const float* frequencies, const float* levels, int count) {
    float bands[kLoudnessBands];
    if (SelectThirdOctaveBands(frequencies, levels, count, bands) < 0)
        return -1.0f;
    return CalcLevelAFromBandLevels(bands);
}

float CalcSharpnessDIN45692(const float* pattern) {
    return PatternSharpness<float>(pattern);
}

int GetThirdOctaveCentre(int index) {
    return index >= 0 && index < kLoudnessBands ? kThirdOctaveCentres[index] : 0;
}
