#pragma once
// The third-octave bank of the loudness chain with its filter sections and smoothers carrying their
// state from block to block, so that consecutive blocks give the levels of one long signal. Each block
// is decimated from its own first sample.
#include "dsp/biquad_state.h"
#include "psychoacoustics/first_order_smoother.h"
#include "psychoacoustics/loudness_tables.h"

class CStreamFilterBank {
public:
    CStreamFilterBank() = default;
    virtual ~CStreamFilterBank();
    CStreamFilterBank(const CStreamFilterBank&) = delete;
    CStreamFilterBank& operator=(const CStreamFilterBank&) = delete;

    // Buffers for capacity samples, sections and smoothers set up from zero state: 0, or -2 with none.
    int Setup(int capacity);
    // Band levels of count samples into m_bandLevels (count / decimation levels, or 1 stationary): 0;
    // -1 with nothing done when count exceeds the capacity; -2 without buffers; -4 for an empty
    // stationary block.
    int Process(const float* samples, int count);
    // Squares the band's filtered samples and runs its smoothers (time-varying), or stores the mean
    // square of the block in work[0]: 0, or -4 for an empty stationary block.
    int SquareAndSmoothBand(float* work, int count, int band);
    void Free();

    CBiquadState m_sections[kLoudnessBands * 3];
    CFirstOrderSmoother m_smoothers[kLoudnessBands * 3];
    float* m_bandLevels[kLoudnessBands] = {};
    int m_decimation = 24;
    double m_inputRate = kLoudnessInputRate;
    int m_timeVarying = 1;
    float* m_work = nullptr;
    int m_capacity = 0;
};
