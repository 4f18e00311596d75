#pragma once
// Small numeric helpers: level sums, powers of two, differences, fills, PCM conversion and two
// number texts.
#include "platform/base/cstring.h"

// The level of two uncorrelated levels together.
double PowerSumDB(double a, double b);
// The smallest power of two >= n; 1 for n <= 1; at most 2^30.
int NextPowerOfTwo(int n);
// |a - b| / a (so negative for negative a), |a - b| when a is 0.
double RelativeDifference(double a, double b);
// The largest |a[i] - b[i]|; 0 for n <= 0.
float MaxAbsDifference(const float* a, const float* b, int n);
void FillFloatArray(float* array, float value, int n);
// trunc(v) limited to lo..hi before the conversion, so that no value (NaN gives lo, infinities the
// nearer end) reaches an undefined float-to-int conversion.
int ClampToInt(double v, int lo, int hi);
void FillIntArray(int* array, int value, int n);
// Writes the sample as 8-bit (unsigned), 16- or 24-bit (signed little-endian) PCM and returns the
// number of bytes written; 0 for any other bit count. Values beyond full scale are clipped to it.
int FloatToPcmSample(float sample, unsigned char* out, int bits);
CString BoolToOnOff(int flag);
// v with a precision chosen so that about digits significant figures show.
CString FormatSignificant(double v, int digits);
