#pragma once
// The band stage of the time-varying loudness chain, 28 third-octave bands at 48 kHz: each band's three
// filter sections, then squaring and three first-order smoothers (time-varying), or the mean square
// (stationary). Four bands run side by side, sample by sample, so no series of the signal's length is
// kept; every value is rounded to float between the steps as when each step ran over a whole series
// alone, so the results are the same to the bit.

// The level 10 lg((x + 1e-12) 2.5e9) of every step-th smoothed value (samples 0, step, 2 step, ...):
// count / step levels per band into bandLevels[0..27]. done, when given, hears now and then how many
// levels of every band are written.
void LoudnessBandLevels(const float* samples, int count, int step, float* const* bandLevels,
                        const std::function<void(int)>& done = {});

// Each band's mean square of its filtered samples from index start on (start < count) into meanSquare[28].
void LoudnessBandMeanSquares(const float* samples, int count, int start, double* meanSquare);
