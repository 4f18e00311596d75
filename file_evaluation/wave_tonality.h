#pragma once
// Tonality of one channel of a wave file after DIN 45681 or IEC 61400-11: the file is cut into FFT
// blocks without overlap, each block becomes an A-weighted power spectrum of a Hann-windowed block, and
// the analyser evaluates them over time (DIN 45681: the mean of six consecutive spectra, sliding by
// one, and a last evaluation of the oldest spectra left; IEC 61400-11: every block's own spectrum).
#include "platform/base/cstring.h"

class CFloatMatrix;
class CTonalityResultList;

constexpr int kTonalityDIN45681 = 0;
constexpr int kTonalityIEC61400 = 1;

// 16384 (DIN 45681) or 32768 (IEC 61400-11) lines, halved once more for each of: rate below 32000,
// below 16000, below 8000 Hz.
int TonalityFFTSize(int standard, double sampleRate);

// Frees the list's old results and fills it. Gain 10^(gainDb/20) alone. Returns the number of FFT
// blocks, or 0 after the message "Block is too short. We need at least %i samples" when the file is
// shorter than one FFT (the list then stays empty). Writes the calibration note.
int calcTonalityOfWave(CTonalityResultList* list, CString path, int channel, double gainDb, int standard);

// count points at x = i x step (the time between evaluations), y = the tonal adjustment K of result i
// after DIN 45681, and the main tone's tonality delta L after IEC 61400-11 (whose evaluator leaves K
// unset).
int tonalityToCurve(CTonalityResultList* list, CFloatMatrix* curve);

// Seconds between two results of a list with these fields.
double TonalityResultStep(int fftSize, double overlap, double sampleRate);

// Value j of the first block becomes the mean of value j over count blocks stride values apart (summed
// in double precision).
void averageBlocks(float* blocks, int values, int stride, int count);
