#include "dsp/riaa_filter.h"

#include "dsp/math_constants.h"
#include "dsp/rational_response.h"

#include <cmath>
#include <complex>
#include <mutex>

namespace {

// Time constants of the characteristic, and the high-frequency pole that makes it realisable.
constexpr double kT1 = 3180e-6, kT2 = 318e-6, kT3 = 75e-6, kT4 = 3.18e-6;

// The recording row shared by 44100 and 48000 Hz (second order).
const double kRow44[6] = {0.0267591861, -0.0459208479, 0.019212293, 1, -0.7384585, -0.179517555};

const double kRowRates[4] = {44100, 48000, 96000, 192000};

double RowMagnitude(const double* b, const double* a, int n, double f, double rate) {
    return std::abs(RationalResponse(b, n, a, n, f, rate));
}

double AnalogMagnitude(double f, double t4) {
    const double w = 2.0 * kPi * f;
    auto m = [w](double t) { return std::sqrt(1.0 + w * w * t * t); };
    return m(kT1) * m(kT3) / (m(kT2) * m(t4));
}

// Bilinear transform of (1 + s T1)(1 + s T3) / ((1 + s T2)(1 + s T4)) as a 5 + 5 row.
void BilinearRow(double rate, double t4, double* row) {
    const double k1 = 2 * rate * kT1, k2 = 2 * rate * kT2, k3 = 2 * rate * kT3, k4 = 2 * rate * t4;
    double b[3] = {(1 + k1) * (1 + k3), (1 + k1) * (1 - k3) + (1 - k1) * (1 + k3), (1 - k1) * (1 - k3)};
    double a[3] = {(1 + k2) * (1 + k4), (1 + k2) * (1 - k4) + (1 - k2) * (1 + k4), (1 - k2) * (1 - k4)};
    for (int j = 0; j < 5; ++j)
        row[j] = row[5 + j] = 0.0;
    for (int j = 0; j < 3; ++j) {
        row[j] = b[j] / a[0];
        row[5 + j] = a[j] / a[0];
    }
}

struct Rows {
    double r[4][10];
};

const Rows& GetRows() {
    static Rows rows;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 4; ++i) {
            double* row = rows.r[i];
            const double rate = kRowRates[i];
            if (i < 2) {
                for (int j = 0; j < 10; ++j)
                    row[j] = 0.0;
                for (int j = 0; j < 3; ++j) {
                    row[j] = kRow44[j];
                    row[5 + j] = kRow44[3 + j];
                }
            } else {
                // The high pole placed so that 20 kHz lies where the analog characteristic has it,
                // despite the frequency warping of the transform.
                const double want = AnalogMagnitude(20000, kT4) / AnalogMagnitude(1000, kT4);
                double lo = 0.1e-6, hi = 20e-6;
                for (int it = 0; it < 100; ++it) {
                    const double mid = 0.5 * (lo + hi);
                    BilinearRow(rate, mid, row);
                    const double got = RowMagnitude(row, row + 5, 5, 20000, rate) /
                                       RowMagnitude(row, row + 5, 5, 1000, rate);
                    if (got > want)
                        lo = mid;
                    else
                        hi = mid;
                }
                BilinearRow(rate, 0.5 * (lo + hi), row);
            }
            // The same level at every rate: 0 dB at 1 kHz.
            const double g = 1.0 / RowMagnitude(row, row + 5, 5, 1000, rate);
            for (int j = 0; j < 5; ++j)
                row[j] *= g;
        }
    });
    return rows;
}

} // namespace

const double* CRIAAfilter::row(double rate) {
    for (int i = 0; i < 4; ++i)
        if (kRowRates[i] == rate)
            return GetRows().r[i];
    return nullptr;
}

void CRIAAfilter::process(float* samples, int count) {
    m_section.m_copyMode = 1;
    // A change of the direction reloads as a reset request does.
    if (m_reset == 1 || m_section.m_inverse != m_lastInverse)
        m_loadedRate = -1.0;
    if (m_sampleRate != m_loadedRate) {
        m_loadedRate = m_sampleRate;
        m_section.clearState();
        const double* r = row(m_sampleRate);
        if (!r) {
            m_loadedRate = -1.0;
            m_section.release();
        } else {
            m_section.setCoefficients(5, 5, r, r + 5);
            if (m_section.m_inverse) {
                double* b = m_section.ownNumerator();
                double* a = m_section.ownDenominator();
                for (int j = 0; j < 5; ++j)
                    std::swap(b[j], a[j]);
                const double a0 = a[0];
                for (int j = 0; j < 5; ++j) {
                    b[j] /= a0;
                    a[j] /= a0;
                }
            }
        }
    }
    if (m_loadedRate >= 0.0)
        m_section.process(samples, count);
    m_reset = 0;
    m_lastInverse = m_section.m_inverse;
}
