#include "plot/styles/plot_ticks.h"

#include <cmath>

int NiceStep(double minimum, double maximum, int n, double* step, double* first, double* last) {
    const double range = maximum - minimum;
    if (n < 1 || !(range > 0.0) || !std::isfinite(range))
        return 0;
    const double g = range / n;
    const double l = std::pow(10.0, std::floor(std::log10(g)));
    const double m = g / l;
    static const double kMantissas[] = {1.0, 1.25, 2.0, 2.5, 5.0, 10.0};
    double mantissa = 10.0;
    if (m <= 1.0)
        mantissa = 1.0;
    else
        for (double c : kMantissas)
            if (c >= m) {
                mantissa = c;
                break;
            }
    *step = l * mantissa;
    *first = std::ceil(minimum / *step) * *step;
    *last = std::floor(maximum / *step) * *step;
    return 1;
}

int TimeStep(double minimum, double maximum, int n, int clockTime, double* step, double* first, double* last,
             int* labelCode) {
    struct Band {
        double below; // spans up to (the first: up to and including) this value
        double factor;
        const double* list;
        int count;
        int code, clockCode;
    };
    static const double ms[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
    static const double tenths[] = {0.1, 0.2, 0.5, 1, 2, 2.5, 5, 10, 20};
    static const double seconds[] = {1, 2, 5, 10, 15, 30};
    static const double hours[] = {1, 2, 3, 4, 6, 8};
    static const double days[] = {1, 2, 5, 7, 10, 20, 30, 60, 100, 120, 200, 300, 365, 400};
#define QVX_N(a) static_cast<int>(sizeof(a) / sizeof(a[0]))
    static const Band kBands[] = {
        {0.45, 0.001, ms, QVX_N(ms), 112, 112},        {3, 1, tenths, QVX_N(tenths), 113, 113},
        {120, 1, seconds, QVX_N(seconds), 116, 116},   {10800, 60, seconds, QVX_N(seconds), 107, 107},
        {345600, 3600, hours, QVX_N(hours), 109, 114}, {691200000, 86400, days, QVX_N(days), 110, 115},
    };
#undef QVX_N
    const double span = maximum - minimum;
    if (!(span >= 0.0))
        return 0;
    const Band* band = nullptr;
    if (span <= kBands[0].below)
        band = &kBands[0];
    else
        for (const Band& b : kBands)
            if (span < b.below) {
                band = &b;
                break;
            }
    if (!band)
        return 0;
    const double g = span / n;
    double s = band->factor * band->list[band->count - 1];
    for (int i = 0; i < band->count; ++i)
        if (band->factor * band->list[i] >= g) {
            s = band->factor * band->list[i];
            break;
        }
    *step = s;
    *first = std::ceil(minimum / s) * s;
    *last = std::floor(maximum / s) * s;
    *labelCode = clockTime ? band->clockCode : band->code;
    return 1;
}

double MapValue(double value, double minimum, double maximum, double pixelStart, double pixelEnd,
                int logScale) {
    if (logScale == 1)
        return pixelStart +
               (pixelEnd - pixelStart) * std::log10(value / minimum) / std::log10(maximum / minimum);
    return pixelStart + (pixelEnd - pixelStart) * (value - minimum) / (maximum - minimum);
}

long long TruncToInt64(double v) {
    if (!(v == v))
        return 0;
    if (v >= 9.2e18)
        return 9200000000000000000LL;
    if (v <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(v);
}
