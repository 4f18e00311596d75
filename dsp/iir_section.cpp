#include "dsp/iir_section.h"

#include <algorithm>

CIIRSection::~CIIRSection() {
    release();
}

void CIIRSection::setCoefficients(int nb, int na, const double* numerator, const double* denominator) {
    nb = std::max(nb, 0);
    na = std::max(na, 0);
    if (static_cast<int>(m_x.size()) < nb + 1)
        m_x.resize(static_cast<size_t>(nb) + 1);
    if (static_cast<int>(m_y.size()) < na + 1)
        m_y.resize(static_cast<size_t>(na) + 1);
    m_nb = nb;
    m_na = na;
    std::fill(m_x.begin(), m_x.end(), 0.0);
    std::fill(m_y.begin(), m_y.end(), 0.0);
    if (m_copyMode == 0) {
        m_ownB.clear();
        m_ownA.clear();
        m_ownNb = m_ownNa = 0;
        m_b = numerator;
        m_a = denominator;
        return;
    }
    // Through temporaries: the caller may hand in this section's own copies.
    std::vector<double> b(static_cast<size_t>(nb), 0.0), a(static_cast<size_t>(na), 0.0);
    if (numerator)
        std::copy(numerator, numerator + nb, b.begin());
    if (denominator)
        std::copy(denominator, denominator + na, a.begin());
    m_ownB.swap(b);
    m_ownA.swap(a);
    m_ownNb = nb;
    m_ownNa = na;
    m_b = nb > 0 ? m_ownB.data() : nullptr;
    m_a = na > 0 ? m_ownA.data() : nullptr;
}

void CIIRSection::clearState() {
    std::fill(m_x.begin(), m_x.end(), 0.0);
    std::fill(m_y.begin(), m_y.end(), 0.0);
}

void CIIRSection::release() {
    m_x.clear();
    m_x.shrink_to_fit();
    m_y.clear();
    m_y.shrink_to_fit();
    m_nb = m_na = 0;
    m_b = m_a = nullptr;
    m_ownB.clear();
    m_ownA.clear();
    m_ownNb = m_ownNa = 0;
}

void CIIRSection::process(float* samples, int count) {
    if (!samples || count <= 0 || !m_b || m_nb <= 0)
        return;
    const int nb = m_nb;
    const int na = m_a ? m_na : 0;
    const double* b = m_b;
    const double* a = m_a;
    if (nb <= 3 && na <= 3) {
        // The common first- and second-order case with the histories held in registers.
        const long double b0 = b[0], b1 = nb > 1 ? b[1] : 0.0, b2 = nb > 2 ? b[2] : 0.0;
        const long double a1 = na > 1 ? a[1] : 0.0, a2 = na > 2 ? a[2] : 0.0;
        double x1 = m_x[0], x2 = m_x[1], y1 = m_y[0], y2 = m_y[1];
        for (int i = 0; i < count; ++i) {
            const double x = samples[i];
            const long double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = static_cast<double>(y);
            samples[i] = static_cast<float>(y1);
        }
        m_x[0] = x1;
        m_x[1] = x2;
        m_y[0] = y1;
        m_y[1] = y2;
        return;
    }
    double* xh = m_x.data();
    double* yh = m_y.data();
    for (int i = 0; i < count; ++i) {
        const double x = samples[i];
        long double y = static_cast<long double>(b[0]) * x;
        for (int k = 1; k < nb; ++k)
            y += static_cast<long double>(b[k]) * xh[k - 1];
        for (int k = 1; k < na; ++k)
            y -= static_cast<long double>(a[k]) * yh[k - 1];
        for (int k = nb - 1; k > 0; --k)
            xh[k] = xh[k - 1];
        xh[0] = x;
        for (int k = na - 1; k > 0; --k)
            yh[k] = yh[k - 1];
        yh[0] = static_cast<double>(y);
        samples[i] = static_cast<float>(yh[0]);
    }
}
