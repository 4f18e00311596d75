#include "engine/pulse_histogram.h"

#include <algorithm>

#include "dsp/float_array_stats.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"

namespace {

constexpr int kZeroWords = 512;

} // namespace

void CPulseHistogram::reset() {
    std::fill(m_LengthHistogram.begin(), m_LengthHistogram.end(), 0);
    std::fill(m_DistanceHistogram.begin(), m_DistanceHistogram.end(), 0);
    m_nLengthCount = 0;
    m_nDistanceCount = 0;
    m_nLengthCounter = 0;
    m_nDistanceCounter = 0;
    m_dAnalysedTime = 0.0;
    m_dLengthSum = 0.0;
    m_nState = 0;
    m_fDiffMin = 1e38f;
    m_fDiffMax = -1e38f;
    m_bFirstBlock = 1;
    if (m_dSampleRate > 0.0) {
        m_dLengthMax = m_nLengthBins / m_dSampleRate;
        m_dDistanceMax = m_nDistanceBins / m_dSampleRate;
    }
}

int CPulseHistogram::Bin(double seconds, double minimum, double maximum, int bins) {
    const double bin = seconds / (maximum - minimum) * bins;
    // A range that is empty or reversed (possible from a document) gives no bin.
    if (!(bin >= 0.0))
        return -1;
    return bin >= bins - 1 ? bins - 1 : static_cast<int>(bin);
}

void CPulseHistogram::addLength(double seconds) {
    const int bin = Bin(seconds, m_dLengthMin, m_dLengthMax, m_nLengthBins);
    if (bin < 0 || bin >= static_cast<int>(m_LengthHistogram.size()))
        return;
    ++m_LengthHistogram[bin];
    ++m_nLengthCount;
    m_dLengthSum += seconds;
}

void CPulseHistogram::addDiff(double seconds) {
    const int bin = Bin(seconds, m_dDistanceMin, m_dDistanceMax, m_nDistanceBins);
    if (bin < 0 || bin >= static_cast<int>(m_DistanceHistogram.size()))
        return;
    ++m_DistanceHistogram[bin];
    ++m_nDistanceCount;
}

void CPulseHistogram::process(const float* samples, int count) {
    if (count < 1 || !samples)
        return;
    if (count <= kWorkBlock) {
        processPiece(samples, count);
        return;
    }
    // The first count - 65,536 samples (in pieces that fit the work block), then the last 65,536.
    const int first = count - kWorkBlock;
    for (int p = 0; p < first; p += kWorkBlock)
        processPiece(samples + p, std::min(kWorkBlock, first - p));
    processPiece(samples + first, kWorkBlock);
}

void CPulseHistogram::processPiece(const float* x, int n) {
    bool allocated = false;
    if (static_cast<int>(m_LengthHistogram.size()) != m_nLengthBins) {
        m_LengthHistogram.assign(m_nLengthBins, 0);
        allocated = true;
    }
    if (static_cast<int>(m_DistanceHistogram.size()) != m_nDistanceBins) {
        m_DistanceHistogram.assign(m_nDistanceBins, 0);
        allocated = true;
    }
    if (allocated)
        reset();
    if (m_Work.size() < static_cast<size_t>(kWorkBlock))
        m_Work.assign(kWorkBlock, 0.0f);

    float* w = m_Work.data();
    for (int i = 0; i < n; ++i)
        w[i] = x[i] * m_fInputGain;
    m_nWorkCount = n;
    FloatArrayMinMax(w, n, &m_fBlockMin, &m_fBlockMax);
    const double swing = static_cast<double>(m_fBlockMax) - m_fBlockMin;
    if (swing < m_dMinSwing) {
        m_nStatus = 1;
        return;
    }
    if (swing < m_dMinSwing2) {
        m_nStatus = 2;
        return;
    }
    if (m_dTimeLimit > 0.0 && m_dAnalysedTime >= m_dTimeLimit) {
        m_nStatus = 3;
        return;
    }
    m_dAnalysedTime += n / m_dSampleRate;
    m_nStatus = 0;

    if (m_bFirstBlock) {
        m_fPrevious = w[0];
        m_bFirstBlock = 0;
    }
    for (int i = 0; i < n; ++i) {
        const float v = w[i];
        w[i] = v - m_fPrevious;
        m_fPrevious = v;
    }
    m_fDiffMax = FloatArrayMax(w, n);
    m_fDiffMin = FloatArrayMin(w, n);
    if (m_bAutoThreshold) {
        m_fUpper = static_cast<float>(m_fDiffMax * m_dThresholdFactor);
        m_fLower = static_cast<float>(m_dThresholdFactor * m_fDiffMin);
    }
    for (int i = 0; i < n; ++i) {
        const float v = w[i] * m_fDetectionGain;
        switch (m_nState) {
        case 0:
            if (v >= m_fUpper) {
                m_nState = 2;
                m_nDistanceCounter = 0;
            }
            break;
        case 1:
            ++m_nDistanceCounter;
            if (v >= m_fUpper) {
                m_nState = 2;
                addDiff(m_nDistanceCounter / m_dSampleRate);
                m_nDistanceCounter = 0;
            }
            break;
        default:
            ++m_nLengthCounter;
            ++m_nDistanceCounter;
            if (!(v > m_fLower)) {
                m_nState = 1;
                addLength(m_nLengthCounter / m_dSampleRate);
                m_nLengthCounter = 0;
            }
            break;
        }
    }
}

void CPulseHistogram::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_bEnabled) << static_cast<int32_t>(m_nDisplayKind)
           << static_cast<int32_t>(m_bAutoThreshold) << m_dThresholdFactor << m_dFourth << m_dLengthMin
           << m_dLengthMax << m_dDistanceMin << m_dDistanceMax << static_cast<int32_t>(m_nLengthBins)
           << static_cast<int32_t>(m_nDistanceBins);
        for (int i = 0; i < kZeroWords; ++i)
            ar << static_cast<int32_t>(0);
        return;
    }
    int32_t enabled, kind, automatic, lengthBins, distanceBins;
    double factor, fourth, l0, l1, d0, d1;
    ar >> enabled >> kind >> automatic >> factor >> fourth >> l0 >> l1 >> d0 >> d1 >> lengthBins >>
        distanceBins;
    int32_t zero;
    for (int i = 0; i < kZeroWords; ++i)
        ar >> zero;
    m_bEnabled = enabled;
    m_nDisplayKind = kind;
    m_bAutoThreshold = automatic;
    m_dThresholdFactor = factor;
    m_dFourth = fourth;
    m_dLengthMin = l0;
    m_dLengthMax = l1;
    m_dDistanceMin = d0;
    m_dDistanceMax = d1;
    // A bin count the analyser cannot hold keeps the current one; the rest of the record still loads.
    if (lengthBins >= 1 && lengthBins <= kMaxBins)
        m_nLengthBins = lengthBins;
    if (distanceBins >= 1 && distanceBins <= kMaxBins)
        m_nDistanceBins = distanceBins;
}
