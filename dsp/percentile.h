#pragma once
// Impulsiveness series: every 0.1 s, the mean excess of a series over its local 5 % value in a window
// of 1.5 s (1.05 s for the last one).
#include "dsp/histogram.h"

class CPercentile {
public:
    // Returns the number of results written (also kept in m_nResults).
    int computeSeries(const float* series, float* results, int length, double rate);
    // The same series under the name the loudness analysers use.
    int CalcImpulsivenessSeries(const float* series, float* results, int length, double rate) {
        return computeSeries(series, results, length, rate);
    }
    // Mean of block(i) minus the 5 % value of the neighbourhood of about +-0.5 s around i.
    float blockExcess(const float* block, int count, double rate);
    double getHop() const { return m_dHop; }

    double m_dHop = static_cast<double>(0.1f);
    float m_fBlockLength = 1.5f;
    float m_fShortBlockLength = 1.05f;
    int m_nResults = 0;
    CHistogram m_histogram;
    CHistogramIndexed m_indexed;
};
