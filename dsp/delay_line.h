#pragma once
// Block delay line: the output is the input delayed by a whole number of samples across blocks.
#include "common/ring_buffer.h"

class CDelayLine {
public:
    // Re-primes the line with n zero samples (negative values count as 0).
    void setDelay(int n);
    // Does nothing unless enabled.
    void process(float* samples, int count);

    int delay() const { return m_delay; }

    int m_chunk = 1024;
    int m_delay = 0;
    // Room for the primed zeros plus one chunk, so a chunk always fits behind them.
    CRingBuffer m_ring;
    int m_enable = 0;
};
