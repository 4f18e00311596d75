#pragma once
// The final weighting of a loudness series block by block: 0.47 of a 3.5 ms and 0.53 of a 70 ms
// interpolating smoothing, with the smoothers' state carried across blocks.
#include "psychoacoustics/interpolating_smoother.h"

class CTemporalWeighting {
public:
    CTemporalWeighting() = default;
    virtual ~CTemporalWeighting();
    CTemporalWeighting(const CTemporalWeighting&) = delete;
    CTemporalWeighting& operator=(const CTemporalWeighting&) = delete;

    // Work arrays for capacity values and both smoothers initialised at m_rate: 0, or -2 with none.
    int Setup(int capacity);
    // Weights count values in place: 0, or -1 with nothing written when count exceeds the capacity.
    int Apply(float* values, int count);
    void Free();

    double m_rate = 0.0;
    int m_capacity = 0;
    float* m_short = nullptr;
    float* m_long = nullptr;
    CInterpolatingSmoother m_shortSmoother;
    CInterpolatingSmoother m_longSmoother;
};
