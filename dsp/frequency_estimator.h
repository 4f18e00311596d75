#pragma once
// CFrequencyEstimator: the frequency of the strongest spectral line of a block, from the strongest
// FFT bin refined by Quinn's second estimator with its two neighbours.
#include <vector>

class CFrequencyEstimator {
public:
    // N: a power of two of 4 or more; the buffer is allocated here. The owner sets the sample rate.
    void setSize(int N);
    // Hz; not a number when the strongest bin is bin 0 (also for an all-zero block) or no size was set.
    // A block longer than N is cut, a shorter one padded with zeros.
    double estimate(const float* block, int length);

    int m_sampleRate = 0;
    int m_N = 0;
    int m_maxBin = 0;
    std::vector<float> m_buffer;
};
