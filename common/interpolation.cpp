#include "common/interpolation.h"

#include <cmath>

namespace {

template <class Index> float Interpolate(Index n, const float* xs, const float* ys, float x, int logX) {
    if (n <= 0 || xs == nullptr || ys == nullptr)
        return 0.0f;
    if (x <= xs[0] || n == 1)
        return ys[0];
    if (x >= xs[n - 1])
        return ys[n - 1];
    Index k = 1;
    while (k < n - 1 && !(xs[k] >= x))
        k++;
    double x0 = xs[k - 1];
    double x1 = xs[k];
    const double y0 = ys[k - 1];
    const double y1 = ys[k];
    double xv = x;
    if (logX) {
        x0 = std::log(x0);
        x1 = std::log(x1);
        xv = static_cast<float>(std::log(xv));
    }
    return static_cast<float>(y0 + (y1 - y0) / (x1 - x0) * (xv - x0));
}

} // namespace

float InterpolateTable(int n, const float* xs, const float* ys, float x, int logX) {
    return Interpolate<int>(n, xs, ys, x, logX);
}

float InterpolateTableLinear(int n, const float* xs, const float* ys, float x) {
    return InterpolateTable(n, xs, ys, x, 0);
}

float InterpolateTable64(int64_t n, const float* xs, const float* ys, float x, int logX) {
    return Interpolate<int64_t>(n, xs, ys, x, logX);
}

float InterpolateTable64Linear(int64_t n, const float* xs, const float* ys, float x) {
    return InterpolateTable64(n, xs, ys, x, 0);
}

double LinearInterpolate(double x0, double x1, double y0, double y1, double x) {
    return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

void LinearRegression(int n, const float* x, const float* y, double* slope, double* intercept,
                      double* nonLinearity) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; i++) {
        const double xi = x[i], yi = y[i];
        sx += xi;
        sy += yi;
        sxx += xi * xi;
        sxy += xi * yi;
    }
    const double d = n * sxx - sx * sx;
    const double m = (n * sxy - sx * sy) / d;
    const double c = (sxx * sy - sx * sxy) / d;
    if (slope)
        *slope = m;
    if (intercept)
        *intercept = c;
    if (nonLinearity) {
        const double mean = sy / n;
        double ssReg = 0, ssTot = 0;
        for (int i = 0; i < n; i++) {
            const double fit = x[i] * m + c - mean;
            const double dev = y[i] - mean;
            ssReg += fit * fit;
            ssTot += dev * dev;
        }
        *nonLinearity = (1.0 - ssReg / ssTot) * 1000.0;
    }
}
