#pragma once
// Arrays of numbers to and from small files: dumps of float and int columns, raw 4-byte floats, x/y
// text and CSV files, and the readers of one-, two- and three-column number files. Numbers are written
// and read in the C locale. A writer that cannot open its file shows "<name>:Can't write to '<path>'"
// and returns its failure value; a reader returns -1 when the file cannot be opened and never stores
// more than the maximum it is given.
#include <cstdint>

#include "platform/base/cstring.h"

// One value per line, "%e". The results are the count, or 0 when the file cannot be opened.
int DumpFloat(const char* path, const float* values, int count);
int DumpFloatAppend(const char* path, const float* values, int count);
// One value per line, "%i".
int DumpInt(const char* path, const int* values, int count);
// The dump only when flag is nonzero; the count in every case.
int DumpFloatIf(int flag, const char* path, const float* values, int count);
int DumpIntIf(int flag, const char* path, const int* values, int count);
// count raw little-endian 4-byte values, no header; the count, or 0 when the file cannot be opened.
int WriteFloat(const char* path, const void* values, int count);
int WriteFloatAppend(const char* path, const void* values, int count);

// x/y files, one pair per line: x = x[i], or i * xStep without an x array; y = y[i], in yMode 0 as
// log10(y) * yFactor, in yMode 1 as y * 100, otherwise unchanged. 1 on success, -1 when the file
// cannot be opened.
// "%e \t%e"
int WriteFloatXYtxtFile(CString path, int64_t count, const float* x, const float* y, double xStep, int yMode,
                        double yFactor);
// "%e;%e", with the decimal comma when that option is on.
int WriteFloatXYCSVComma(CString path, int64_t count, const float* x, const float* y, double xStep, int yMode,
                         double yFactor);
// "%.1f;%.1f", with the decimal comma when that option is on.
int WriteFloatXYCSVComma_RTA(CString path, int64_t count, const float* x, const float* y, double xStep,
                             int yMode, double yFactor);

// Numbers separated by any white space, up to the first token that is no number; at most maximum are
// stored. The number stored.
int ReadFloatColumn(CString path, float* values, int maximum);
// The number of values ReadFloatColumn would find without a maximum.
int CountFloatValuesInFile(CString path);
// Every line that starts with two numbers gives a pair; other lines are skipped. The number stored.
int ReadFloatXY(CString path, float* x, float* y, int maximum);
// Lines of three numbers (or two: z is then left as it is) up to the first line with fewer than two.
int ReadFloatXYZ(CString path, float* x, float* y, float* z, int maximum);
