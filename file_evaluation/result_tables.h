#pragma once
// The ";"-separated text tables of curves and spectra that the loudness and tonality pages and the
// export commands write. Each takes curves of one row (x values and row 0), writes a header line and
// one line per column with the decimal-comma option applied to the data lines, and returns 1, or -1
// (nothing written) when the file cannot be created.
#include "common/float_matrix.h"
#include "platform/base/cstring.h"

// "Zeit [s];<column name>", then x "%.4f" and y "%.2f".
int writeTimeCurveCSV(CString path, CFloatMatrix* curve, CString columnName);
// "Frequenz [Hz];Pegel [dB]", then x and y "%.2f"; only columns whose level lies strictly between
// -300 and 300 dB.
int writeSpectrumCSV(CString path, CFloatMatrix* spectrum);
// "Frequenz [Hz]" and one "Pegel  CH<k> [dB]" per spectrum; the lines and x values come from the first
// spectrum that has any, a level outside -300 .. 300 dB (or a missing one) reads "--", so the table stays
// rectangular.
int writeMultiSpectrumCSV(CString path, CFloatMatrix** spectra, int count);
