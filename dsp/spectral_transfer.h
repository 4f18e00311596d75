#pragma once
// Power spectrum of a block (an impulse response), optionally of its first part only, summed into
// the nominal third-octave bands for a band chart.
// The samples, their count and rate are those of the sample buffer it derives from.
#include <vector>

#include "dsp/sample_buffer.h"

class CSpectralTransfer : public CSampleBuffer {
public:
    // Filled by the owner.
    double m_timeWindow = 0.0; // analysis length: seconds taken from the start of the input; <= 0: all
    int m_fftSize = 131072;    // a power of two

    // Results.
    std::vector<float> m_work;        // m_fftSize values
    std::vector<float> m_power;       // m_fftSize / 2 power values (DC X0^2/N^2, bins 2|X|^2/N^2)
    std::vector<float> m_bandSums;    // power sum of each counted band
    std::vector<float> m_bandCentres; // centre frequency of each counted band

    // Power spectrum of the input (zero-padded to m_fftSize); 0, with the spectrum empty, when
    // m_fftSize is not a size the FFT takes.
    int compute();
    // Third-octave band sums of the power spectrum between the two frequencies; returns the band
    // count. The first argument (band resolution) is not used: the bands are third octaves.
    int evaluate(int bandResolution, double fmin, double fmax);
};
