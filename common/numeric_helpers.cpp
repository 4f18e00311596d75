#include "common/numeric_helpers.h"

#include <cmath>

double PowerSumDB(double a, double b) {
    return 10.0 * std::log10(std::pow(10.0, a / 10.0) + std::pow(10.0, b / 10.0));
}

int NextPowerOfTwo(int n) {
    const int largest = 1 << 30;
    if (n >= largest)
        return largest;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

double RelativeDifference(double a, double b) {
    const double d = std::fabs(a - b);
    return a != 0.0 ? d / a : d;
}

float MaxAbsDifference(const float* a, const float* b, int n) {
    float largest = 0.0f;
    for (int i = 0; i < n; i++) {
        const float d = std::fabs(a[i] - b[i]);
        if (d > largest)
            largest = d;
    }
    return largest;
}

void FillFloatArray(float* array, float value, int n) {
    for (int i = 0; i < n; i++)
        array[i] = value;
}

void FillIntArray(int* array, int value, int n) {
    for (int i = 0; i < n; i++)
        array[i] = value;
}

int FloatToPcmSample(float sample, unsigned char* out, int bits) {
    if (out == nullptr || (bits != 8 && bits != 16 && bits != 24))
        return 0;
    const int scale = (1 << (bits - 1)) - 1;
    const float scaled = sample * static_cast<float>(scale);
    // A sample beyond full scale is clipped rather than wrapped around into the opposite sign,
    // and a NaN becomes silence.
    int v;
    if (std::isnan(scaled))
        v = 0;
    else if (scaled >= static_cast<float>(scale))
        v = scale;
    else if (scaled <= -static_cast<float>(scale))
        v = -scale;
    else
        v = static_cast<int>(scaled);
    const unsigned u = static_cast<unsigned>(v);
    switch (bits) {
    case 24:
        out[0] = static_cast<unsigned char>(u & 0xFF);
        out[1] = static_cast<unsigned char>((u >> 8) & 0xFF);
        out[2] = static_cast<unsigned char>((u >> 16) & 0xFF);
        return 3;
    case 16:
        out[0] = static_cast<unsigned char>(u & 0xFF);
        out[1] = static_cast<unsigned char>((u >> 8) & 0xFF);
        return 2;
    default: {
        int low = static_cast<int>(u & 0xFF);
        if (low >= 128)
            low -= 256;
        out[0] = static_cast<unsigned char>(low + 128);
        return 1;
    }
    }
}

CString BoolToOnOff(int flag) {
    return flag ? CString("ON") : CString("OFF");
}

CString FormatSignificant(double v, int digits) {
    // Zero and negative values take the precision of their magnitude.
    const double a = std::fabs(v);
    int precision;
    if (!std::isfinite(a) || a >= 10.0)
        precision = 0;
    else if (a >= 1.0 || a == 0.0)
        precision = digits;
    else
        precision = digits - 1 - static_cast<int>(std::floor(std::log10(a)));
    if (precision < 0)
        precision = 0;
    if (precision > 340)
        precision = 340;
    CString s;
    s.Format("%*.*f", 0, precision, v);
    return s;
}

int ClampToInt(double v, int lo, int hi) {
    if (!(v > lo)) // NaN too
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}
