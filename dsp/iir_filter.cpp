#include "dsp/iir_filter.h"

#include "dsp/kernel_cascade.h"
#include "dsp/section_cascade.h"

#include "platform/framework/archive.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A high-pass asked for at or above half the rate is designed at this fraction of the rate.
constexpr double kHighpassLimit = 0.49;

} // namespace

bool CIIRfilter::Designed::operator==(const Designed& o) const {
    return rate == o.rate && fl == o.fl && fh == o.fh && ripple == o.ripple && stop == o.stop &&
           order == o.order && bandStop == o.bandStop && prototype == o.prototype &&
           decimation == o.decimation;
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
    const int rc = iir::design(m_prototype, m_kind, m_order, rate, lo, hi, m_ripple, m_stopParam, &m,
                               m_numerator, m_denominator, &gain, m_roots);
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
    // Each section is scaled to unit magnitude at the reference point (0 Hz, half the rate or the band
    // centre), so that no intermediate float overflows; the rest of the gain is applied at the end.
    const double rate = m_sampleRate / m_decimation;
    std::vector<CSectionCoefficients> secs;
    double outputGain = 1.0;
    if (!BuildSections(m_m, m_roots, m_gain, ReferencePoint(m_kind, rate, m_lowerEdge, m_upperEdge), secs,
                       outputGain)) {
        m_valid = false;
        return;
    }
    if (static_cast<int>(secs.size()) > kMaxSections) {
        // The cascade cannot hold this order: refuse it rather than run a part of it.
        m_valid = false;
        return;
    }
    m_outputGain = outputGain;
    for (size_t i = 0; i < secs.size(); ++i) {
        const int n = secs[i].order + 1;
        m_cascades[0][i].setCoefficients(n, n, secs[i].b, secs[i].a);
        m_cascades[1][i].setCoefficients(n, n, secs[i].b, secs[i].a);
        if (!m_cascades[0][i].secondOrderCoefficients(m_kernel[i])) {
            m_valid = false;
            m_sectionCount = 0;
            return;
        }
    }
    m_sectionCount = static_cast<int>(secs.size());
}

void CIIRfilter::prepare() {
    const Designed now = current();
    if (m_sampleRate == m_designedRate && m_haveDesign && now == m_designedFor)
        return;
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

bool CIIRfilter::addSections(CKernelCascade& k) {
    for (int c = 0; c < (m_cascade ? 2 : 1); ++c) {
        for (int i = 0; i < m_sectionCount; ++i)
            if (!k.add(m_cascades[c][i], m_kernel[i]))
                return false;
        k.multiplyGain(m_outputGain);
    }
    return true;
}

int CIIRfilter::process(float* samples, int count) {
    prepare();
    if (!m_full.m_enable)
        return 0;
    if (!samples || count <= 0 || !m_valid)
        return 0;
    if (m_bypass)
        return count;
    CKernelCascade k;
    if (addSections(k)) {
        section_kernel::Run(k.cascade(samples), samples, count);
        k.storeHistories();
    }
    return count;
}

void CIIRfilter::processSideBySide(CIIRfilter* const* filters, int n, const float* input,
                                   float* const* outputs, int count) {
    if (!filters || !outputs || !input || count <= 0)
        return;
    CKernelCascade::RunSideBySide(
        n, input, outputs, count,
        [&](int i, CKernelCascade& k) {
            CIIRfilter* f = filters[i];
            if (!f)
                return false;
            f->prepare();
            return f->filters() && f->addSections(k);
        },
        [](int) {});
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
