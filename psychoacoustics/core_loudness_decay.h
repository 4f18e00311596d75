#pragma once
// CCoreLoudnessDecay: the nonlinear temporal decay of the 21 core loudness series, each value stepped
// 24 times toward the next one (StepNonlinearDecay; the steps between two values go up by a 24th of
// their difference), four bands side by side. The state runs on from one
// call to the next, so a long signal can be decayed a piece at a time with the values of one call over
// its whole length.
#include "psychoacoustics/loudness_tables.h"

class CCoreLoudnessDecay {
public:
    // Every band starts from 0, stepped at 24 times the series rate.
    explicit CCoreLoudnessDecay(double seriesRate);

    // Decays values 0..count-1 of the 21 series in place. With next, each series holds one more value
    // (the first of the next piece), which the last value steps toward and which is left as it is;
    // without it the last value is the series' end and is stepped once.
    void Run(float* const* series, int count, bool next);

private:
    static constexpr int kLanes = 4;
    static constexpr int kGroups = (kCriticalBands + kLanes - 1) / kLanes;
    double m_B[6];
    double m_out[kGroups][kLanes] = {};
    double m_u2[kGroups][kLanes] = {};
};
