#pragma once
// The per-line tables of the DIN 45681 tone search, for at most kMaxLines equidistant lines. Lines are
// numbered from 1; line 1 and line N never belong to a critical band.
struct CTonalityDIN45681Tables {
    static constexpr int kMaxLines = 9000;

    // Tables of lines lines spacing apart from firstFrequency on. Lines from 90 Hz up are searched.
    void PrepareBands(int lines, double spacing, double firstFrequency);
    bool FitFor(int lines, double spacing, double firstFrequency) const {
        return lines == m_lines && spacing == m_spacing && firstFrequency == m_firstFrequency;
    }

    double m_frequency[kMaxLines + 1];
    double m_maskingIndex[kMaxLines + 1];      // a_v, dB
    double m_criticalBandwidth[kMaxLines + 1]; // Hz
    int m_lower[kMaxLines + 1];                // lo(i)
    int m_upper[kMaxLines + 1];                // hi(i)
    double m_spacing = 0.0;
    double m_firstFrequency = 0.0;
    int m_lines = 0;
    int m_firstSearched = 1;
    int m_lastSearched = 0; // below m_firstSearched: no line is searched
};
