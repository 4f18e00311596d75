#pragma once
// Holds the A-weighted slow RMS level of a channel near a target by a gain stepped 0.7 per 512
// samples, measured through the A-weighting, a squarer and 1 ms / 0.5 s first-order low-passes.
#include <vector>

#include "dsp/iir_filter.h"
#include "dsp/weighting_filters.h"

class CLevelLimiter {
public:
    CLevelLimiter();
    CLevelLimiter(const CLevelLimiter&) = delete;
    CLevelLimiter& operator=(const CLevelLimiter&) = delete;

    // Measures and scales the block in place; the owner sets m_dSampleRate first.
    void process(float* block, int count);

    double m_dSampleRate = 48000.0;
    std::vector<float> m_work;
    CWeightingA m_weighting;
    double m_dFastTime = 0.001;
    double m_dSlowTime = 0.5;
    CIIRfilter m_fast;
    CIIRfilter m_slow;
    double m_dUpper;  // 10^0.87
    double m_dTarget; // 10^0.745
    double m_dSlowLevel = 0.0;
    double m_dFastLevel = 0.0;
    double m_dGain = 1.0;
};
