#pragma once
// Loudness of a stationary sound from its 28 third-octave levels (25 Hz to 12.5 kHz, dB re 20 uPa, free
// field) after DIN 45631 / ISO 532 B, its specific-loudness pattern in 240 steps of 0.1 Bark, the
// sharpness of a pattern after DIN 45692 and the A-weighted level of the bands 100 Hz to 10 kHz.
// Everything in single precision.

// Loudness in sone.
float CalcLoudnessFromBandLevels(const float* levels);
// Loudness in sone and the pattern (point k at 0.1 (k + 1) Bark).
float CalcLoudnessAndPattern(const float* levels, float* pattern);
// out[28] = -200 dB, then the levels from the first band of at least 24.9 Hz, up to and including the
// first band of at least 12500 Hz and at most 28 bands. The index of that first band, or -1.
int SelectThirdOctaveBands(const float* frequencies, const float* levels, int count, float* out);
// The loudness of the selected bands; -1 when no band reaches 24.9 Hz.
float CalcLoudnessFromThirdOctaves(const float* frequencies, const float* levels, int count);
// The same with the pattern, which stays untouched when the selection fails.
float CalcLoudnessAndPatternFromThirdOctaves(const float* frequencies, const float* levels, int count,
                                             float* pattern);
// 10 lg of the A-weighted intensities of the bands 100 Hz to 10 kHz.
float CalcLevelAFromBandLevels(const float* levels);
float CalcLevelAFromThirdOctaves(const float* frequencies, const float* levels, int count);
// Sharpness in acum of a 240-point pattern; 0 for an empty pattern.
float CalcSharpnessDIN45692(const float* pattern);
// The nominal centre of band index (25, 32, 40, ... 12500 Hz), 0 outside 0..27.
int GetThirdOctaveCentre(int index);
