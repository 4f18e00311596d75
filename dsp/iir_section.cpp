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

bool CIIRSection::secondOrderCoefficients(section_kernel::Coefficients& c) const {
    const int na = m_a ? m_na : 0;
    if (!m_b || m_nb <= 0 || m_nb > 3 || na > 3 || m_x.size() < 2 || m_y.size() < 2)
        return false;
    c.b0 = m_b[0];
    c.b1 = m_nb > 1 ? m_b[1] : 0.0;
    c.b2 = m_nb > 2 ? m_b[2] : 0.0;
    c.a1 = na > 1 ? m_a[1] : 0.0;
    c.a2 = na > 2 ? m_a[2] : 0.0;
    return true;
}

void CIIRSection::process(float* samples, int count) {
    if (!samples || count <= 0 || !m_b || m_nb <= 0)
        return;
    section_kernel::Coefficients c;
    if (secondOrderCoefficients(c)) {
        double h[4] = {m_x[0], m_x[1], m_y[0], m_y[1]};
        section_kernel::Cascade k;
        k.sections = 1;
        k.coefficients = &c;
        k.history = h;
        k.output = samples;
        section_kernel::Run(k, samples, count);
        m_x[0] = h[0];
        m_x[1] = h[1];
        m_y[0] = h[2];
        m_y[1] = h[3];
        return;
    }
    // Higher orders as one direct form.
    const int nb = m_nb;
    const int na = m_a ? m_na : 0;
    const double* b = m_b;
    const double* a = m_a;
    double* xh = m_x.data();
    double* yh = m_y.data();
    for (int i = 0; i < count; ++i) {
        const double x = samples[i];
        double y = b[0] * x;
        for (int k = 1; k < nb; ++k)
            y += b[k] * xh[k - 1];
        for (int k = 1; k < na; ++k)
            y -= a[k] * yh[k - 1];
        for (int k = nb - 1; k > 0; --k)
            xh[k] = xh[k - 1];
        xh[0] = x;
        for (int k = na - 1; k > 0; --k)
            yh[k] = yh[k - 1];
        yh[0] = y;
        samples[i] = static_cast<float>(yh[0]);
    }
}
