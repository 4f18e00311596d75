#include "dsp/sweep_generator.h"

#include <cmath>
#include <cstdio>
#include <new>

CSweepGenerator::CSweepGenerator(int length, double f1, double f2) {
    m_samples.assign(static_cast<size_t>(length > 0 ? length : 0), 0.0f);
    m_nCapacity = static_cast<int>(m_samples.size());
    setup(length, f1, f2);
}

bool CSweepGenerator::setup(int length, double f1, double f2) {
    if (length < 0)
        length = 0;
    const bool lengthChanged = length != m_nLength;
    if (lengthChanged) {
        if (m_nCapacity < length) {
            std::vector<float> samples;
            try {
                samples.assign(static_cast<size_t>(length), 0.0f);
            } catch (const std::bad_alloc&) {
                return false;
            }
            m_samples.swap(samples);
            m_nCapacity = length;
        }
        m_nLength = length;
    }
    if (lengthChanged || f1 != m_f1 || f2 != m_f2) {
        m_f1 = f1;
        m_f2 = f2;
        generate();
    }
    return true;
}

void CSweepGenerator::generate() {
    const int n = m_nLength;
    if (n <= 0 || m_f1 <= 0.0 || m_f2 <= 0.0)
        return;
    float* s = m_samples.data();
    double c = m_f1;
    double d = std::log(m_f1);
    const double e = std::log(m_f2 / m_f1) / n;
    for (int i = 0; i < n; ++i) {
        s[i] = static_cast<float>(c);
        d += e;
        c += std::exp(d);
    }
    if (m_bDumpPhase == 1) {
        if (FILE* f = std::fopen("ChirpPhase", "wb")) {
            std::fwrite(s, sizeof(float), static_cast<size_t>(n), f);
            std::fclose(f);
        }
    }
    const float twoPi = 6.2831855f;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) {
        s[i] = static_cast<float>(std::sin(static_cast<double>(twoPi * s[i])));
        peak = std::fmax(peak, std::fabs(s[i]));
    }
    if (peak > 0.0f) {
        const float r = 1.0f / peak;
        for (int i = 0; i < n; ++i)
            s[i] *= r;
    }
    // Gaussian soft edges from 0.2^4 at the ends to 1 at T samples in; never beyond the array when the
    // taper is longer than the sweep.
    const int T = m_nTaper;
    if (T > 0 && T < 2 * n) {
        const double k = static_cast<double>(T) * T / (-4.0 * std::log(0.2));
        const int last = T < n ? T : n;
        for (int i = 0; i < last; ++i) {
            const double g = std::exp(-static_cast<double>(i - T) * (i - T) / k);
            s[i] = static_cast<float>(g * s[i]);
            s[n - 1 - i] = static_cast<float>(g * s[n - 1 - i]);
        }
    }
}
