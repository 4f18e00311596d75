#pragma once
// Loudness of time-varying sounds after DIN 45631/A1 (ISO 532-1): 48 kHz samples in Pa through 28
// third-octave filters, squared, smoothed and decimated to band levels at the output rate (2 kHz),
// core loudness per step, nonlinear temporal decay, slopes to N(t) and the pattern N'(z, t), and the
// final temporal weighting. The block functions keep no state between calls. Series are float arrays;
// the recursions run in double.
#include <functional>

#include "psychoacoustics/core_loudness_decay.h"
#include "psychoacoustics/loudness_tables.h"

struct CTimeVaryingLoudnessInput {
    const float* samples = nullptr;
    int count = 0;
    double rate = kLoudnessInputRate;
};

// Results of CalcTimeVaryingLoudnessBlock besides the number of values.
enum {
    kLoudnessCapacity = -1,
    kLoudnessAllocation = -2,
    kLoudnessFlag = -3,
    kLoudnessSkip = -4,
    kLoudnessRate = -5, // an input rate the filter coefficients do not exist for
};

// Number of values (count / (input rate / output rate) time-varying, 1 stationary) or a negative code.
// pattern: 240 series, bandLevels: 28 series, each of at least capacity values.
int CalcTimeVaryingLoudnessBlock(const CTimeVaryingLoudnessInput& input, int diffuseField, int timeVarying,
                                 double skipTime, float* loudness, float* const* pattern, int capacity,
                                 double outputRate, float* const* bandLevels);
// Filter bank, squaring and smoothing, decimation by step: 0 or -4.
int CalcBandLevelSeries(const float* samples, int count, int step, int timeVarying, double skipTime,
                        float* const* bandLevels);
// From band levels to loudness and pattern: the number of steps, or -2. The steps are taken a piece at a
// time; ready, when given, is called with the number of steps whose band levels a piece needs and
// returns once they are there (the band levels may still be being written behind them).
int CalcTimeVaryingLoudnessCore(float* const* bandLevels, int steps, int diffuseField, int timeVarying,
                                float* loudness, float* const* pattern, double outputRate,
                                const std::function<void(int)>& ready = {});

// The steps at output index m. Series arrays: ti[11], lcb[3], ns[21].
void CorrectLowBandsAt(float* const* bandLevels, int m, float* const* ti);
void CalcCriticalBandLevelsAt(float* const* ti, int m, float* const* lcb);
void CalcCoreLoudnessAt(float* const* bandLevels, float* const* lcb, int m, int diffuseField,
                        float* const* ns);
void CorrectLowestCoreLoudnessAt(float* const* ns, int m);
void CalcSlopesAt(float* const* ns, int m, float* loudness, float* const* pattern);

// Each of the 21 series in place, stepped at 24 times its rate.
void ApplyNonlinearDecay(float* const* series, double outputRate, int count);

// First-order low-pass at 24 times the series rate with linear interpolation between values: 0.
int SmoothInterpolated(const float* input, float* output, double tau, double outputRate, int count);
// N(t) = 0.47 of the 3.5 ms smoothing plus 0.53 of the 70 ms smoothing, in place: 0.
int ApplyTemporalWeighting(float* loudness, double outputRate, int count);

// Sharpness in acum after DIN 45692 of a 240-point pattern; 0 when the pattern sums to 0 or less.
float CalcSharpnessOfPattern(const float* pattern);

// n zeroed arrays of length values: 0, or -2 with every one freed.
int AllocFloatArrays(float** arrays, int n, int length);
void FreeFloatArrays(float** arrays, int n);
