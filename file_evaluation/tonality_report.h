#pragma once
// The report of a tonality evaluation: settings, the mean A-weighted spectrum with its tones marked,
// the evaluation of that spectrum and, with results over time, the table "FFT_tonal_time.csv" and the
// charts over time. Pictures and tables go beside the page; a file that cannot be written is skipped.
#include "platform/base/cstring.h"

class CFloatMatrix;
class CTonalityResult;

// spectrum: frequencies as x, levels in dB. results may be null (the page then ends after the
// evaluation of the mean spectrum). Returns 0.
int writeTonalityReport(CString folder, CString pageName, CFloatMatrix* spectrum, double fmin, double fmax, int count,
                        double sampleRate, int fftSize, double overlap, int flag, CTonalityResult* results,
                        int standard);

// One line per result (DIN 45681 with K and delta L, IEC 61400-11 without). 1, or -1 when the file
// cannot be created.
int writeTonalityTimeCSV(CString path, CTonalityResult* results, int count, double sampleRate, int fftSize,
                         double overlap, int flag, int standard);
