#pragma once
// CSingleFrequencyDFT: the magnitude of one bin of the discrete Fourier transform at any frequency, by a
// phasor rotated sample by sample. The phasor and the sums stay in double: a float phasor drifts by
// several per cent over a million samples.

class CSingleFrequencyDFT {
public:
    double m_sampleRate = 48000.0;

    // |sum x[i] e^(-j 2 pi f i / fs)| over n samples.
    double Magnitude(const float* x, int n, double frequency) const;
};
