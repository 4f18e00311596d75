#include "dsp/level_channel.h"

#include <algorithm>
#include <cmath>

CLevelChannel::CLevelChannel() {
    m_ring.AttachStorage(m_storage, kRingCapacity);
    reset();
}

void CLevelChannel::init() {
    if (m_dSampleRate > 0.0) {
        if (m_dBinDuration <= 0.0)
            m_dBinDuration = 0.001;
        // Grow the bin until it holds at least one sample: x2, x2.5, x2, ... (1, 2, 5, 10 ms ...).
        bool doubleNext = true;
        for (int guard = 0; guard < 64; ++guard) {
            m_nSamplesPerBin = static_cast<int>(m_dBinDuration * m_dSampleRate);
            if (m_nSamplesPerBin > 0)
                break;
            m_dBinDuration *= doubleNext ? 2.0 : 2.5;
            doubleNext = !doubleNext;
        }
        m_dBinRemainder = m_dBinDuration * m_dSampleRate - m_nSamplesPerBin;
        m_dActualBinDuration = m_nSamplesPerBin / m_dSampleRate;
    }
    m_bandFilter.setEnable(1);
    m_bandFilter.m_frequencyHigh = m_dBandHigh;
    m_bandFilter.m_frequencyLow = m_dBandLow;
    m_bandFilter.m_order = 4;
    m_bandFilter.m_bandStop = 0;
    m_bandFilter.m_prototype = 1;
    m_bandFilter.m_cascade = 0;
    m_bandFilter.m_sampleRate = m_dSampleRate;
    // The filter compares every parameter with its last design, so changed band edges at an
    // unchanged rate are redesigned as well.
    m_bandFilter.design();
    const double rate = std::trunc(m_dSampleRate);
    CWeightingFilter* weightings[] = {&m_weightC, &m_weightA,   &m_weightAU,
                                      &m_weightU, &m_weightUS1, &m_weightITU468};
    for (CWeightingFilter* w : weightings)
        w->m_sampleRate = rate;
    reset();
}

void CLevelChannel::reset() {
    m_nSampleCounter = 0;
    m_dBinSum = 0.0;
    m_nBinLeft = m_nSamplesPerBin;
    m_dRemainderAccu = 0.0;
    m_nBinCounted = 0;
    m_ring.Reset();
}

CWeightingFilter* CLevelChannel::weighting() {
    switch (m_nWeighting) {
    case 1:
        return &m_weightA;
    case 2:
        return &m_weightC;
    case 3:
        return &m_weightITU468;
    case 5:
        return &m_weightU;
    case 6:
        return &m_weightAU;
    case 7:
        return &m_weightUS1;
    default:
        return nullptr; // Z, and ITU-ARM, which has no time-domain form
    }
}

void CLevelChannel::process(float* samples, int count) {
    if (!m_bEnabled || !samples || count <= 0)
        return;
    if (m_bBandBypass == 0)
        m_bandFilter.process(samples, count);
    if (CWeightingFilter* w = weighting())
        w->process(samples, count);
    bin(samples, count);
}

void CLevelChannel::processSideBySide(CLevelChannel* const* channels, float* const* samples, int n,
                                      const int* pieces, int pieceCount) {
    if (!channels || !samples || !pieces)
        return;
    int total = 0;
    for (int p = 0; p < pieceCount; ++p)
        total += std::max(pieces[p], 0);
    if (total <= 0)
        return;
    constexpr int kGroup = 8;
    for (int first = 0; first < n; first += kGroup) {
        CWeightingFilter* filters[kGroup];
        float* blocks[kGroup];
        int weighted = 0;
        for (int c = first; c < n && c < first + kGroup; ++c) {
            CLevelChannel* l = channels[c];
            if (!l || !l->m_bEnabled || !samples[c])
                continue;
            if (l->m_bBandBypass == 0)
                l->m_bandFilter.process(samples[c], total);
            if (CWeightingFilter* w = l->weighting()) {
                filters[weighted] = w;
                blocks[weighted++] = samples[c];
            }
        }
        CWeightingFilter::processSideBySide(filters, blocks, weighted, total);
        for (int c = first; c < n && c < first + kGroup; ++c) {
            CLevelChannel* l = channels[c];
            if (!l || !l->m_bEnabled || !samples[c])
                continue;
            for (int p = 0, at = 0; p < pieceCount; at += std::max(pieces[p++], 0))
                if (pieces[p] > 0)
                    l->bin(samples[c] + at, pieces[p]);
        }
    }
}

void CLevelChannel::bin(const float* samples, int count) {
    for (int i = 0; i < count;) {
        if (m_nBinLeft < 1) {
            const float meanSquare = m_nBinCounted > 0 ? static_cast<float>(m_dBinSum / m_nBinCounted) : 0.0f;
            m_ring.Write(&meanSquare, 1);
            m_nBinLeft = m_nSamplesPerBin;
            m_dBinSum = 0.0;
            m_nBinCounted = 0;
            m_dRemainderAccu += m_dBinRemainder;
            if (m_dRemainderAccu >= 1.0) {
                ++m_nBinLeft;
                m_dRemainderAccu -= 1.0;
            }
        }
        // The rest of the bin at once, in four partial sums (at least one sample, for a bin length of 0).
        const int n = std::max(1, std::min(count - i, m_nBinLeft));
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        int j = 0;
        for (; j + 4 <= n; j += 4)
            for (int k = 0; k < 4; ++k) {
                const double x = samples[i + j + k];
                s[k] += x * x;
            }
        for (; j < n; ++j) {
            const double x = samples[i + j];
            s[0] += x * x;
        }
        m_dBinSum += (s[0] + s[1]) + (s[2] + s[3]);
        m_nBinLeft -= n;
        m_nBinCounted += n;
        i += n;
    }
    m_nSampleCounter += count;
}

void CLevelChannelRecord::reset() {
    for (int& v : m_head)
        v = 0;
    m_nCount = 16;
    m_nStep = 1;
    m_dValue = 0.0;
    for (int& v : m_flags)
        v = 0;
    m_dFloor = -100.0;
    m_nLast = 0;
}
