#pragma once
// Loudness of one whole buffer in one call: every call starts from zero state and replaces the series.
#include "psychoacoustics/time_varying_loudness.h"

class CTimeVaryingLoudnessBlock : public CTimeVaryingLoudness {
public:
    CTimeVaryingLoudnessBlock() = default;
    ~CTimeVaryingLoudnessBlock() override = default;

    // Samples in Pa at the input rate. The number of values, or the negative code of the chain (which is
    // also stored as the number of values).
    int ProcessBlock(const float* samples, int count);
};
