#pragma once
// The tone search of DIN 45681 over one or more power spectra with equidistant lines: tones from 90 Hz
// up with their audibility above the masking noise of their critical band, tones of one band evaluated
// together, the energetic mean of the loudest audibility of each spectrum, the tonal adjustment K_T and
// the expanded uncertainty. The working values are scratch of the call, on the caller's stack.
#include "psychoacoustics/tonality_din45681_tables.h"

// Where a search writes. kT, meanDeltaL and uncertainty are always written; every other output may be
// null. The lists hold at most kMaxLines entries.
struct CTonalityDIN45681Outputs {
    int* kT = nullptr;
    double* meanDeltaL = nullptr;
    double* uncertainty = nullptr;
    int* toneCount = nullptr;
    float* toneFrequencies = nullptr;
    int* bandCount = nullptr;
    float* bandLower = nullptr;
    float* bandUpper = nullptr;
    float* toneDeltaL = nullptr;
    double* totalLevel = nullptr;
};

// The level of line i (from 1) of spectrum k (from 1) is levels[(i - 1) + stride (k - 1)]; linear: the
// levels are powers, else dB. lines beyond the tables are not read.
void SearchTonalityDIN45681(const CTonalityDIN45681Tables& tables, const float* levels, int lines, int stride,
                            int spectra, int linear, const CTonalityDIN45681Outputs& out);

// The stand-alone search: levels in dB, the spacing (last - first) / (N - 1), tables built on every call.
// More than 9000 lines: the first 9000 are evaluated.
void EvaluateTonalityDIN45681(const float* frequencies, int lines, const float* levels, int stride,
                              int spectra, int* kT, double* meanDeltaL, double* uncertainty, int* toneCount,
                              float* toneFrequencies, int* bandCount, float* bandLower, float* bandUpper,
                              float* toneDeltaL, double* totalLevel);

// K_T of a mean audibility.
int TonalAdjustmentDIN45681(double meanDeltaL);
