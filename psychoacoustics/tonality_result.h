#pragma once
// CTonalityResult: the result of one tonality evaluation, owning its tone and band records.
#include "psychoacoustics/tonality_band.h"
#include "psychoacoustics/tonality_tone.h"

class CTonalityResult {
public:
    CTonalityResult() = default;
    ~CTonalityResult();
    CTonalityResult(const CTonalityResult&) = delete;
    CTonalityResult& operator=(const CTonalityResult&) = delete;

    // The tone with the largest delta L (the first of equal ones), -1 without tones.
    int GetMainToneIndex() const;
    // 0 without tones.
    double GetMainToneFrequency() const;
    double GetMainToneDeltaL() const;

    // Replaces the records by count zeroed ones: false (and no records) when they cannot be allocated.
    bool ReplaceTones(int count);
    bool ReplaceBands(int count);

    int m_adjustment = -1;       // K_T, dB
    double m_meanDeltaL = -1.0;  // dB
    double m_uncertainty = -1.0; // expanded uncertainty U, dB
    double m_totalLevel = 0.0;   // dB
    int m_toneCount = 0;
    CTonalityTone* m_tones = nullptr;
    int m_bandCount = 0;
    CTonalityBand* m_bands = nullptr;
};
