#include "dsp/section_cascade.h"

#include "dsp/kernel_cascade.h"
#include "dsp/math_constants.h"
#include "dsp/rational_response.h"

#include <algorithm>
#include <cmath>

iir::Complex ReferencePoint(int kind, double rate, double f1, double f2) {
    if (kind == iir::Highpass)
        return -1.0;
    if (kind == iir::Bandpass) {
        const double cgam = std::cos(kPi * (f2 + f1) / rate) / std::cos(kPi * (f2 - f1) / rate);
        return std::polar(1.0, -std::acos(std::max(-1.0, std::min(1.0, cgam))));
    }
    return 1.0;
}

bool BuildSections(int m, const iir::Complex* roots, double gain, iir::Complex zinvRef,
                   std::vector<CSectionCoefficients>& sections, double& outputGain) {
    sections.clear();
    outputGain = gain;
    if (m <= 0 || !roots)
        return false;
    const iir::Complex* poles = roots;
    const iir::Complex* zeros = roots + m;
    // Zeros sorted into conjugate pairs (upper member) and real ones, each taken in order.
    std::vector<iir::Complex> zPairs, zReal;
    for (int i = 0; i < m; ++i) {
        const double im = zeros[i].imag();
        if (im > 1e-8)
            zPairs.push_back(zeros[i]);
        else if (im >= -1e-8)
            zReal.push_back(iir::Complex(zeros[i].real(), 0.0));
    }
    std::vector<iir::Complex> pAll;
    for (int i = 0; i < m; ++i)
        if (poles[i].imag() >= -1e-16)
            pAll.push_back(poles[i]);
    size_t nextPair = 0, nextReal = 0;
    std::vector<bool> used(pAll.size(), false);
    auto numeratorFromPair = [&](CSectionCoefficients& s) {
        const iir::Complex z = zPairs[nextPair++];
        s.b[0] = 1.0;
        s.b[1] = -2.0 * z.real();
        s.b[2] = std::norm(z);
    };
    for (size_t i = 0; i < pAll.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const iir::Complex p = pAll[i];
        CSectionCoefficients s;
        if (p.imag() > 1e-16) {
            s.order = 2;
            s.a[1] = -2.0 * p.real();
            s.a[2] = std::norm(p);
            if (nextPair < zPairs.size()) {
                numeratorFromPair(s);
            } else if (nextReal + 2 <= zReal.size()) {
                const double z1 = zReal[nextReal++].real();
                const double z2 = zReal[nextReal++].real();
                s.b[1] = -(z1 + z2);
                s.b[2] = z1 * z2;
            } else {
                sections.clear();
                return false;
            }
        } else if (nextReal < zReal.size()) {
            s.order = 1;
            s.a[1] = -p.real();
            s.a[2] = 0.0;
            s.b[1] = -zReal[nextReal++].real();
            s.b[2] = 0.0;
        } else {
            // No real zero left for a real pole: join it with the next real pole around a zero pair.
            size_t j = i + 1;
            while (j < pAll.size() && (used[j] || pAll[j].imag() > 1e-16))
                ++j;
            if (j >= pAll.size() || nextPair >= zPairs.size()) {
                sections.clear();
                return false;
            }
            used[j] = true;
            s.order = 2;
            s.a[1] = -(p.real() + pAll[j].real());
            s.a[2] = p.real() * pAll[j].real();
            numeratorFromPair(s);
        }
        sections.push_back(s);
    }
    double residual = gain;
    for (auto& s : sections) {
        const int n = s.order + 1;
        const double h = std::abs(RationalAt(s.b, n, s.a, n, zinvRef));
        if (std::isfinite(h) && h > 0.0) {
            for (int k = 0; k < n; ++k)
                s.b[k] /= h;
            residual *= h;
        }
    }
    outputGain = residual;
    return true;
}

bool CSectionCascade::design(int prototype, int kind, int n, double rate, double f1, double f2, double ripple,
                             double stop) {
    release();
    int m = 0;
    double num[iir::kMaxCoefficients], den[iir::kMaxCoefficients], gain = 1.0;
    iir::Complex roots[2 * iir::kMaxCoefficients];
    if (iir::design(prototype, kind, n, rate, f1, f2, ripple, stop, &m, num, den, &gain, roots) !=
        iir::kDesignOk)
        return false;
    return build(m, roots, gain, ReferencePoint(kind, rate, f1, f2));
}

bool CSectionCascade::build(int m, const iir::Complex* roots, double gain, iir::Complex zinvRef) {
    release();
    if (!BuildSections(m, roots, gain, zinvRef, m_coefficients, m_outputGain)) {
        m_coefficients.clear();
        m_outputGain = 1.0;
        return false;
    }
    for (const auto& c : m_coefficients) {
        auto s = std::make_unique<CIIRSection>();
        s->m_copyMode = 1;
        s->setCoefficients(c.order + 1, c.order + 1, c.b, c.a);
        m_sections.push_back(std::move(s));
    }
    return true;
}

void CSectionCascade::process(float* samples, int count) {
    if (m_sections.empty() || !samples || count <= 0)
        return;
    CKernelCascade k;
    if (!addSections(k))
        return;
    section_kernel::Run(k.cascade(samples), samples, count);
    k.storeHistories();
}

bool CSectionCascade::addSections(CKernelCascade& k) {
    for (auto& s : m_sections)
        if (!k.add(*s))
            return false;
    k.multiplyGain(m_outputGain);
    return true;
}

void CSectionCascade::clearState() {
    for (auto& s : m_sections)
        s->clearState();
}

void CSectionCascade::release() {
    m_sections.clear();
    m_coefficients.clear();
    m_outputGain = 1.0;
}

double CSectionCascade::response(double f, double rate) const {
    if (m_coefficients.empty())
        return 1.0;
    const iir::Complex zinv = std::polar(1.0, -2.0 * kPi * f / rate);
    iir::Complex h = m_outputGain;
    for (const auto& c : m_coefficients)
        h *= RationalAt(c.b, c.order + 1, c.a, c.order + 1, zinv);
    return std::abs(h);
}
