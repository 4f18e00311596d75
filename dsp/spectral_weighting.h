#pragma once
// Frequency weighting applied bin by bin to a power spectrum.
#include <vector>

class CSpectralWeighting {
public:
    virtual ~CSpectralWeighting() = default;

    // Set the kind, the bin count (half the FFT length) and the rate first; rebuilds the gains when
    // one of them changed.
    void setup();
    // Multiplies bin i by gain i for i below the bin count; returns the count (0 for kind 0).
    int apply(float* powerSpectrum) const;
    const char* name() const { return m_name; }

    int m_nAllocated = 0;
    int m_nKind = 0;
    int m_nBins = 0;
    std::vector<float> m_gains;
    int m_nBuiltBins = -1;
    int m_nBuiltKind = 0;
    double m_dBuiltRate = -1.0;
    double m_dSampleRate = 0.0;
    char m_name[16] = "none";
};
