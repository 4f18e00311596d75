#include "dsp/fft_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const double kTwoPi = 6.283185307179586476925286766559;

const char* const kNames[] = {"Rectangular",    "Hamming",  "Blackman",      "Hanning", "FlatTop",
                              "Blackm.-Harris", "Bartlett", "Kaiser-Bessel", "Gauss"};

// Gains in dB of the Rife-Vincent windows of order 3 .. 11.
const double kRifeVincentDb[] = {10.22, 11.36, 12.3, 13.0, 13.36, 14.19, 14.68, 15.12, 15.52};

// Value of a kind at position n of period P (double precision).
double WindowValue(int kind, double n, double P) {
    const double t = kTwoPi * n / P;
    switch (kind) {
    case 1:
        return 1.79887091512879 * (0.54 - 0.46 * std::cos(t));
    case 2:
        return 2.26464430759306 * (0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2 * t));
    case 3:
        return 0.96376245659547 * (1.0 - std::cos(t));
    case 4:
        return std::pow(10.0, 0.5504) *
               (0.2810638602 - 0.5208971735 * std::cos(t) + 0.1980389663 * std::cos(2 * t));
    case 5:
        return std::pow(10.0, 0.445) *
               (0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t));
    case 6: // triangle with zeros at both ends, symmetric for every length
        return std::pow(10.0, 0.319) * std::min(n, P - 1.0 - n) / (P / 2.0);
    case 7:
        return std::pow(10.0, 0.4065) *
               (0.40243 - 0.49804 * std::cos(t) + 0.09831 * std::cos(2 * t) - 0.00122 * std::cos(3 * t));
    case 8: {
        const double x = 2.5 * 2.0 * (P / 2.0 - n) / P;
        return std::exp(-0.5 * x * x);
    }
    default: { // 9 .. 17
        const int order = kind - 6;
        return std::pow(10.0, kRifeVincentDb[order - 3] / 20.0) * std::pow((1.0 - std::cos(t)) / 2.0, order);
    }
    }
}

void KindName(int kind, char* out, size_t size) {
    if (kind < 9)
        std::snprintf(out, size, "%s", kNames[kind]);
    else
        std::snprintf(out, size, "Rife-Vincent %i", kind - 6);
}

} // namespace

CFFTwindow::CFFTwindow() {
    m_name[0] = '\0';
}

CFFTwindow::~CFFTwindow() {
    delete[] m_coeff;
}

int CFFTwindow::setup(int size, int kind, int option) {
    size = std::max(size, 0);
    if (kind < 0 || kind >= KindCount)
        return kind; // unknown kind: keep the window held
    if (size == m_size && kind == m_kind && option == m_option)
        return 0;
    if (size > m_capacity) {
        delete[] m_coeff;
        m_coeff = new float[size_t(size)];
        m_capacity = size;
    }
    const int r = generate(m_coeff, size, kind, option);
    m_size = size;
    m_kind = kind;
    m_option = option;
    return r;
}

int CFFTwindow::apply(float* block) const {
    for (int i = 0; i < m_size; ++i)
        block[i] *= m_coeff[i];
    return m_size;
}

int CFFTwindow::generate(float* values, int count, int kind, int option) {
    if (kind < 0 || kind >= KindCount)
        return kind;
    KindName(kind, m_name, sizeof m_name);
    const bool half = option == 1;
    const double P = half ? 2.0 * count : double(count);
    for (int i = 0; i < count; ++i) {
        const double n = half ? double(count + i) : double(i);
        values[i] = kind == 0 ? 0.999999f : float(WindowValue(kind, n, P));
    }
    return int(std::strlen(m_name));
}

CString CFFTwindow::getName(int kind) const {
    if (kind < 0 || kind >= KindCount)
        return CString();
    char name[64];
    KindName(kind, name, sizeof name);
    return CString(name);
}
