#pragma once
// Interpolation in tables of (x, y) points and the least-squares line.
#include <cstdint>

// Linear interpolation in a table with ascending xs, clamped to the first and last y outside it;
// with logX the interpolation is linear over the logarithm of x (frequency axes).
float InterpolateTable(int n, const float* xs, const float* ys, float x, int logX);
float InterpolateTableLinear(int n, const float* xs, const float* ys, float x);
float InterpolateTable64(int64_t n, const float* xs, const float* ys, float x, int logX);
float InterpolateTable64Linear(int64_t n, const float* xs, const float* ys, float x);
// y0 + (y1 - y0) / (x1 - x0) * (x - x0), no clamping.
double LinearInterpolate(double x0, double x1, double y0, double y1, double x);
// Least-squares line y = slope * x + intercept; nonLinearity (may be null) is 1000 * (1 - r^2).
void LinearRegression(int n, const float* x, const float* y, double* slope, double* intercept,
                      double* nonLinearity);
