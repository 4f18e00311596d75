#pragma once
// Wow-and-flutter weighting: band-pass with its maximum at 4 Hz, a first-order low-pass at 12 Hz and a
// second-order Butterworth high-pass at 1.1 Hz, one coefficient row per table rate.
#include "dsp/iir_section.h"

class CWowFlutterWeighting {
public:
    static constexpr int kRates = 9;
    CWowFlutterWeighting();
    CWowFlutterWeighting(const CWowFlutterWeighting&) = delete;
    CWowFlutterWeighting& operator=(const CWowFlutterWeighting&) = delete;
    virtual ~CWowFlutterWeighting() = default;

    void process(float* samples, int count);

    // Rows of rate i: low-pass b0, b1, a0, a1; high-pass b0..b2, a0..a2.
    static const double* lowpassRow(int i);
    static const double* highpassRow(int i);

    CIIRSection m_section1, m_section2;
    int m_sampleRate = 0;
    int m_rowIndex = 0;
    int m_rateCount = kRates;
    const double* m_rates;
    int m_loadedRate = -1;

private:
    bool m_on = false;
};
