#pragma once
// CDirectFormFilter: the per-channel delay stage of the input chain; its order is the delay in samples.
// The delay runs across blocks while enabled; a disabled stage passes the block unchanged.
#include "dsp/delay_line.h"

class CDirectFormFilter : public CDelayLine {
public:
    // Clears the stage and primes it again with its stored order.
    void reset() { setDelay(m_order); }

    int m_order = 0;
};
