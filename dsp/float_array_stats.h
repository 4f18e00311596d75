#pragma once
// Statistics and in-place arithmetic on float blocks. Sums, means and energies are accumulated in
// double precision; extrema keep the first index of a tie; optional out-pointers may be null.
// The extremum and min/max functions need count >= 1 (they answer 0 for an empty block).

double FloatArraySum(const float* values, int count);
double FloatArrayMean(const float* values, int count);
double FloatArrayEnergy(const float* values, int count);
double FloatArrayRms(const float* values, int count);

float FloatArrayMax(const float* values, int count, int* index = nullptr);
float FloatArrayMin(const float* values, int count, int* index = nullptr);
// Largest |x| (magnitudes compared as floats).
float FloatArrayAbsMax(const float* values, int count, int* index = nullptr);
// Square root of the largest x^2 (squares compared as floats).
float FloatArrayPeakMagnitude(const float* values, int count, int* index = nullptr);

void FloatArrayMinMax(const float* values, int count, float* min, float* max);
// The plot windows' name for the same function.
inline void FindMinMax(const float* values, int count, float* min, float* max) {
    FloatArrayMinMax(values, count, min, max);
}
void FloatArrayRmsMinMax(const float* values, int count, float* rms, float* min, float* max);
void FloatArrayMeanMinMax(const float* values, int count, float* mean, float* min, float* max);
void FloatArraySumMinMax(const float* values, int count, double* sum, double* min, double* max);
// Energy, extrema with their indices (optional) and the smallest and largest magnitude.
void FloatArrayStatistics(const float* values, int count, double* energy, double* min, double* max,
                          int* minIndex, int* maxIndex, double* smallestMagnitude, double* largestMagnitude);

// Energy (in double), signed extremes and smallest and largest |x| of count >= 1 values, in four
// interleaved runs so that no sum or compare waits for the one before it: only the order of the
// additions differs from one running sum (the squares of floats are exact in double). Values that are
// not numbers take no part in the extremes unless the first one is such a value.
void FloatArrayEnergyExtremes(const float* values, int count, double* energy, float* min, float* max,
                              float* absMin, float* absMax);
// FloatArrayEnergyExtremes, and in the same pass each value to copy (when not null) and, times
// factors[i] (as it is when factors is null), to products, in float as MultiplyFloatArray gives it;
// products may be values itself.
void FloatArrayCopyEnergyExtremes(const float* values, int count, float* copy, float* products,
                                  const float* factors, double* energy, float* min, float* max, float* absMin,
                                  float* absMax);

// The first index of a value equal to value (as floats compare); count when there is none.
int FloatArrayFirstIndexOf(const float* values, int count, float value);

// RMS of the loudest run of `window` consecutive values and its start; 0 when count < window.
double MaxWindowRms(const float* values, int count, int window, int* start = nullptr);
// 1 when no value is below its predecessor (above it, with descending != 0), else 0.
int IsMonotonicFloatArray(const float* values, int count, int descending);

void ScaleFloatArray(float* values, int count, double factor);
// values[i] *= factors[i], in float (a window applied to a block).
void MultiplyFloatArray(float* values, const float* factors, int count);
// sums[i] = keep sums[i] + weight values[i], each product and the sum rounded to float (the running
// averages of spectra; keep 1 leaves the sums as they are before the addition).
void AddWeightedFloatArray(float* sums, float keep, const float* values, float weight, int count);
void AbsFloatArray(float* values, int count);
void SquareFloatArray(float* values, int count);
// Gain that brings the largest magnitude to 0.9999; 1 for a block of zeros.
double NormalizeGainForPeak(const float* values, int count);
void NormalizeFloatArray(float* values, int count);
