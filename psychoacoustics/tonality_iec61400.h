#pragma once
// CTonalityIEC61400: tonality of one narrow-band spectrum after IEC 61400-11 (possible tones, line
// classification, tone and masking levels, audibility), without a lower frequency limit. The band tables
// stay in the object and are rebuilt when the geometry of the spectrum changes; one object serves one
// thread at a time.
#include "psychoacoustics/tonality_result.h"

class CTonalityIEC61400 {
public:
    static constexpr int kCapacity = 65536;
    static constexpr int kMaxRecords = 8192;

    CTonalityIEC61400() = default;

    // Sets the result's total level, tone count and tones only. More than kCapacity lines: the first
    // kCapacity are evaluated. Fewer than 4 lines or no positive spacing: no tones, the total level still.
    void AnalyzeSpectrum(const float* frequencies, int lines, const float* levels, CTonalityResult* result);

    int m_inputKind = 0; // 0 dB, 2 linear power; any other value is read as dB
    int m_tableLines = 0;
    int m_capacity = kCapacity;
    int m_lower[kCapacity];
    int m_upper[kCapacity];
    int m_cachedLines = 0;
    double m_cachedSpacing = 0.0;
    double m_cachedReference = 0.0;
    // The range the callers evaluate; the search itself does not read it.
    double m_lowerFrequency = 0.0;
    double m_upperFrequency = 0.0;

private:
    void PrepareBands(const float* frequencies, int lines, double spacing);
};
