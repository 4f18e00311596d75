#include "dsp/iir_filter.h"

#include "platform/framework/archive.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A high-pass asked for at or above half the rate is designed at this fraction of the rate.
constexpr double kHighpassLimit = 0.49;

} // namespace

bool CIIRfilter::Designed::operator==(const Designed& o) const {
    return rate == o.rate && fl == o.fl && fh == o.fh && ripple == o.ripple && stop == o.stop && order == o.order &&
           bandStop == o.bandStop && prototype == o.prototype && decimation == o.decimation;
}

CIIRfilter::CIIRfilter() {
    m_full.m_enable = 0;
    m_full.m_copyMode = 1;
    m_spare.m_copyMode = 1;
    for (auto& cascade : m_cascades)
        for (auto& s : cascade)
            s.m_copyMode = 1;
}

CIIRfilter::Designed CIIRfilter::current() const {
    Designed d;
    d.rate = m_sampleRate;
    d.fl = m_frequencyLow;
    d.fh = m_frequencyHigh;
    d.ripple = m_ripple;
    d.stop = m_stopParam;
    d.order = m_order;
    d.bandStop = m_bandStop;
    d.prototype = m_prototype;
    d.decimation = m_decimation;
    return d;
}

void CIIRfilter::setParams(const CIIRfilterSettings& s) {
    m_full.m_enable = s.m_enable;
    m_frequencyHigh = s.m_frequencyHigh;
    m_frequencyLow = s.m_frequencyLow;
    m_order = s.m_order;
    m_bandStop = s.m_stopband;
    m_prototype = s.m_prototype;
    m_ripple = s.m_passbandRipple;
    m_stopParam = s.m_stopbandAttenuation;
    m_cascade = s.m_cascade;
}

void CIIRfilter::getParams(CIIRfilterSettings& s) const {
    s.m_enable = m_full.m_enable;
    s.m_frequencyHigh = m_frequencyHigh;
    s.m_frequencyLow = m_frequencyLow;
    s.m_order = m_order;
    s.m_stopband = m_bandStop;
    s.m_prototype = m_prototype;
    s.m_passbandRipple = m_ripple;
    s.m_stopbandAttenuation = m_stopParam;
    s.m_cascade = m_cascade;
}

void CIIRfilter::design() {
    m_valid = false;
    m_bypass = false;
    m_m = 0;
    m_gain = 1.0;
    if (m_decimation < 1)
        m_decimation = 1;
    const double rate = m_sampleRate / m_decimation;
    const double half = 0.5 * rate;
    const double fl = m_frequencyLow, fh = m_frequencyHigh;
    double lo = 0.0, hi = 0.0;
    if (!(rate > 0.0)) {
        m_kind = -1;
    } else if (!(fl > 0.0)) {
        m_kind = iir::Lowpass;
        lo = hi = fh;
        if (!(fh > 0.0))
            m_kind = -1;
    } else if (fh < 0.0 || fh >= half) {
        if (m_bandStop && fh >= half) {
            // A stop band from fl up past half the rate leaves only what lies below fl.
            m_kind = iir::Lowpass;
            lo = hi = fl;
        } else {
            m_kind = iir::Highpass;
            lo = hi = fl;
            if (fl >= half)
                lo = hi = kHighpassLimit * rate;
        }
    } else if (fl < fh) {
        m_kind = m_bandStop ? iir::Bandstop : iir::Bandpass;
        lo = fl;
        hi = fh;
    } else {
        m_kind = -1;
    }
    m_lowerEdge = lo;
    m_upperEdge = hi;
    if (m_kind < 0)
        return;
    if (m_kind == iir::Lowpass && hi >= half) {
        // Nothing of the signal lies above the cut-off: the filter passes everything.
        m_bypass = true;
        m_valid = true;
        return;
    }
    int m = 0;
    double gain = 1.0;
    const int rc = iir::design(m_prototype, m_kind, m_order, rate, lo, hi, m_ripple, m_stopParam, &m, m_numerator,
                               m_denominator, &gain, m_roots);
    if (rc != iir::kDesignOk)
        return;
    m_m = m;
    m_gain = gain;
    m_valid = true;
}

void CIIRfilter::buildSections() {
    m_sectionCount = 0;
    m_outputGain = 1.0;
    if (!m_valid || m_bypass || m_m <= 0)
        return;
    const int m = m_m;
    const iir::Complex* poles = m_roots;
    const iir::Complex* zeros = m_roots + m;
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
    struct Sec {
        int order;
        double b[3], a[3];
    };
    std::vector<Sec> secs;
    auto numeratorFromPair = [&](Sec& s) {
        const iir::Complex z = zPairs[nextPair++];
        s.b[0] = 1.0;
        s.b[1] = -2.0 * z.real();
        s.b[2] = std::norm(z);
    };
    auto numeratorFromReals = [&](Sec& s) {
        const double z1 = zReal[nextReal++].real();
        const double z2 = zReal[nextReal++].real();
        s.b[0] = 1.0;
        s.b[1] = -(z1 + z2);
        s.b[2] = z1 * z2;
    };
    for (size_t i = 0; i < pAll.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const iir::Complex p = pAll[i];
        Sec s{};
        if (p.imag() > 1e-16) {
            s.order = 2;
            s.a[0] = 1.0;
            s.a[1] = -2.0 * p.real();
            s.a[2] = std::norm(p);
            if (nextPair < zPairs.size())
                numeratorFromPair(s);
            else if (nextReal + 2 <= zReal.size())
                numeratorFromReals(s);
            else {
                m_valid = false;
                return;
            }
        } else if (nextReal < zReal.size()) {
            s.order = 1;
            s.a[0] = 1.0;
            s.a[1] = -p.real();
            s.b[0] = 1.0;
            s.b[1] = -zReal[nextReal++].real();
        } else {
            // No real zero left for a real pole: join it with the next real pole around a zero pair.
            size_t j = i + 1;
            while (j < pAll.size() && (used[j] || pAll[j].imag() > 1e-16))
                ++j;
            if (j >= pAll.size() || nextPair >= zPairs.size()) {
                m_valid = false;
                return;
            }
            used[j] = true;
            s.order = 2;
            s.a[0] = 1.0;
            s.a[1] = -(p.real() + pAll[j].real());
            s.a[2] = p.real() * pAll[j].real();
            numeratorFromPair(s);
        }
        secs.push_back(s);
    }
    if (static_cast<int>(secs.size()) > kMaxSections) {
        // The cascade cannot hold this order: refuse it rather than run a part of it.
        m_valid = false;
        return;
    }
    // Each section is scaled to unit magnitude at the reference point (0 Hz, half the rate or the band
    // centre), so that no intermediate float overflows; the rest of the gain is applied at the end.
    const double rate = m_sampleRate / m_decimation;
    iir::Complex zinv = 1.0;
    if (m_kind == iir::Highpass)
        zinv = -1.0;
    else if (m_kind == iir::Bandpass) {
        const double cgam = std::cos(kPi * (m_upperEdge + m_lowerEdge) / rate) /
                            std::cos(kPi * (m_upperEdge - m_lowerEdge) / rate);
        zinv = std::polar(1.0, -std::acos(std::max(-1.0, std::min(1.0, cgam))));
    }
    double residual = m_gain;
    for (auto& s : secs) {
        const int n = s.order + 1;
        iir::Complex num = 0.0, den = 0.0, zp = 1.0;
        for (int k = 0; k < n; ++k) {
            num += s.b[k] * zp;
            den += s.a[k] * zp;
            zp *= zinv;
        }
        const double h = std::abs(num) / std::abs(den);
        if (std::isfinite(h) && h > 0.0) {
            for (int k = 0; k < n; ++k)
                s.b[k] /= h;
            residual *= h;
        }
    }
    m_outputGain = residual;
    for (size_t i = 0; i < secs.size(); ++i) {
        const int n = secs[i].order + 1;
        m_cascades[0][i].setCoefficients(n, n, secs[i].b, secs[i].a);
        m_cascades[1][i].setCoefficients(n, n, secs[i].b, secs[i].a);
    }
    m_sectionCount = static_cast<int>(secs.size());
}

int CIIRfilter::process(float* samples, int count) {
    const Designed now = current();
    if (m_sampleRate != m_designedRate || !m_haveDesign || !(now == m_designedFor)) {
        m_full.release();
        m_spare.release();
        for (auto& cascade : m_cascades)
            for (auto& s : cascade)
                s.release();
        design();
        buildSections();
        if (m_valid && !m_bypass) {
            m_full.setCoefficients(m_m + 1, m_m + 1, m_numerator, m_denominator);
            m_spare.setCoefficients(m_m + 1, m_m + 1, m_numerator, m_denominator);
        }
        m_designedRate = m_sampleRate;
        m_designedFor = now;
        m_haveDesign = true;
    }
    if (!m_full.m_enable)
        return 0;
    if (!samples || count <= 0 || !m_valid)
        return 0;
    if (m_bypass)
        return count;
    for (int i = 0; i < m_sectionCount; ++i)
        m_cascades[0][i].process(samples, count);
    double g = m_outputGain;
    if (m_cascade) {
        for (int i = 0; i < m_sectionCount; ++i)
            m_cascades[1][i].process(samples, count);
        g *= g;
    }
    const float gf = static_cast<float>(g);
    if (g != 1.0)
        for (int i = 0; i < count; ++i)
            samples[i] *= gf;
    return count;
}

void CIIRfilter::reset() {
    m_full.clearState();
    m_spare.clearState();
    for (auto& cascade : m_cascades)
        for (auto& s : cascade)
            s.clearState();
}

double CIIRfilter::magnitudeAt(double f) {
    const Designed now = current();
    if (!m_haveDesign || !(now == m_designedFor) || m_designedRate != m_sampleRate)
        design();
    const double rate = m_sampleRate / (m_decimation < 1 ? 1 : m_decimation);
    if (!(f < 0.5 * rate))
        return 1e-30;
    double h;
    if (!m_valid || m_bypass || m_m <= 0)
        h = 1.0;
    else
        h = iir::response(f, m_gain, rate, m_m, m_roots);
    return m_cascade ? h * h : h;
}

void CIIRfilter::Serialize(CArchive& ar) {
    CIIRfilterSettings s;
    getParams(s);
    if (s.Serialize(ar) && ar.IsLoading())
        setParams(s);
}
