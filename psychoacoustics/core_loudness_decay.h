#pragma once
// The nonlinear temporal decay of the core loudness: one band's step, and CCoreLoudnessDecay, the decay
// of the 21 core loudness series, each value stepped 24 times toward the next one (the steps between two
// values go up by a 24th of their difference), four bands side by side. Its state runs on from one call
// to the next, so a long signal can be decayed a piece at a time with the values of one call over its
// whole length.
#include "psychoacoustics/loudness_tables.h"

// The decay and the temporal weighting step 24 times per value, as at 48 kHz.
constexpr int kDecaySubSteps = 24;

// One band: the coefficients for a step rate and the two states the steps carry.
struct NonlinearDecayState {
    double B0 = 0, B1 = 0, B2 = 0, B3 = 0, B4 = 0, B5 = 0;
    double uo_last = 0, u2_last = 0;
};
void InitNonlinearDecay(NonlinearDecayState& state, double rate);
double StepNonlinearDecay(double value, NonlinearDecayState& state);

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
