#include "logging/terzanalyzer.h"

#include <algorithm>
#include <cmath>

#include "dsp/band_filters.h"

namespace {

constexpr int kAntiAliasOrder = 6;
constexpr int kBandOrder = 6;
constexpr double kAntiAliasCorner = 0.18;
// At exactly 44.1 kHz the third-octave band near 16 Hz is raised by 0.4 dB.
constexpr double kCorrectedRate = 44100.0;
constexpr double kCorrectedCentre = 16.0;
const double kCorrectionGain = std::pow(10.0, 0.4 / 20.0);

void SetButterworth(CIIRfilter& f, double low, double high, int order, int cascade, double rate) {
    f.m_frequencyLow = low;
    f.m_frequencyHigh = high;
    f.m_order = order;
    f.m_prototype = 1;
    f.m_cascade = cascade;
    f.m_bandStop = 0;
    f.m_sampleRate = rate;
    f.setEnable(1);
    f.prepare();
    f.reset();
}

} // namespace

CTerzanalyzer::CTerzanalyzer() {
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s] = std::make_unique<CSPL_Meter>();
    selectedMeter = meterSlots[1].get();
}

CTerzanalyzer::~CTerzanalyzer() = default;

int CTerzanalyzer::MeterSlotOfKind(int kind) {
    switch (kind) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 1:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    case 3:
        return 7;
    default:
        return -1;
    }
}

CWeightingFilter* CTerzanalyzer::filterOfKind(int kind) {
    switch (kind) {
    case 1:
        return &weightingA;
    case 2:
        return &weightingC;
    case 3:
        return &weightingITU468;
    case 5:
        return &weightingU;
    case 6:
        return &weightingAU;
    case 7:
        return &weightingUS1;
    default:
        return nullptr;
    }
}

void CTerzanalyzer::configureWidebands(int refreshOnly) {
    if (refreshOnly) {
        widebandCount = std::clamp(widebandCount, 0, kMaxWidebands);
        for (int w = 0; w < widebandCount; ++w) {
            const int slot = MeterSlotOfKind(widebandConfig[w].weighting);
            widebandMeters[w] = slot > 0 ? meterSlots[slot].get() : nullptr;
            widebandFilters[w] = filterOfKind(widebandConfig[w].weighting);
        }
    } else {
        static const int kBasic[] = {0, 1, 2};
        static const int kExtended[] = {0, 1, 2, 6, 5, 7};
        const int* kinds = extendedWidebands ? kExtended : kBasic;
        int n = extendedWidebands ? 6 : 3;
        if (sampleRate < kFullWidebandRate)
            n = 1;
        widebandCount = 0;
        for (int w = 0; w < n; ++w) {
            widebandConfig[widebandCount].weighting = kinds[w];
            widebandMeters[widebandCount++] = meterSlots[MeterSlotOfKind(kinds[w])].get();
        }
        const bool listed = std::find(kinds, kinds + n, displayWeighting) != kinds + n;
        if (!listed && MeterSlotOfKind(displayWeighting) > 0) {
            // The display weighting joins the list on the last slot.
            widebandConfig[widebandCount].weighting = displayWeighting;
            widebandMeters[widebandCount++] = meterSlots[kMeterSlots - 1].get();
        }
        for (int w = 0; w < widebandCount; ++w) {
            widebandConfig[w].frequencyMin = frequencyLow;
            widebandConfig[w].frequencyMax = frequencyHigh;
            widebandFilters[w] = filterOfKind(widebandConfig[w].weighting);
        }
    }
    for (int w = widebandCount; w < kMaxWidebands; ++w) {
        widebandMeters[w] = nullptr;
        widebandFilters[w] = nullptr;
    }
    selectedMeter = meterSlots[1].get();
    for (int w = 0; w < widebandCount; ++w)
        if (widebandConfig[w].weighting == displayWeighting && widebandMeters[w]) {
            selectedMeter = widebandMeters[w];
            break;
        }
}

void CTerzanalyzer::buildBandTable() {
    bandCount = 0;
    if (bandsPerOctave <= 0 || !bandsEnabled)
        return;
    const double half = HalfBandRatio(bandsPerOctave);
    double centres[kMaxBands], lower[kMaxBands], upper[kMaxBands];
    int found = 0;
    double f = frequencyHigh;
    while (found < kMaxBands) {
        double edge = 0.0;
        const double centre = FindFractionalOctaveBand(f, bandsPerOctave, &edge);
        if (centre <= 0.0)
            break;
        centres[found] = centre;
        upper[found] = edge;
        lower[found] = centre / half;
        ++found;
        if (lower[found - 1] < frequencyLow)
            break;
        f = 0.999 * edge;
    }
    // Found from the top down; index 0 is the lowest band.
    for (int i = 0; i < found; ++i) {
        bandCentre[i] = centres[found - 1 - i];
        bandLowerEdge[i] = lower[found - 1 - i];
        bandUpperEdge[i] = upper[found - 1 - i];
    }
    bandCount = found;
}

void CTerzanalyzer::designBandFilters() {
    int q = 1;
    for (int b = bandCount - 1; b >= 0; --b) {
        const double rate = sampleRate / q;
        SetButterworth(*antiAliasFilters[b], 0.0, kAntiAliasCorner * rate, kAntiAliasOrder, 1, rate);
        if (bandUpperEdge[b] < sampleRate / (8.0 * q)) {
            bandDecimator[b].init(2);
            q *= 2;
        }
        SetButterworth(*bandFilters[b], bandLowerEdge[b], bandUpperEdge[b], kBandOrder, 0, sampleRate / q);
        bandFactor[b] = q;
        CSPL_Meter& meter = *bandMeters[b];
        meter.sampleRate = sampleRate / q;
        meter.decimation = q;
        meter.bandIndex = b;
        meter.bandCentre = bandCentre[b];
        meter.widebandIndex = -20;
    }
}

void CTerzanalyzer::init(int refreshOnly) {
    if (m_configured)
        sampleRate = m_dSampleRate;
    const double fs = sampleRate;
    if (!(frequencyHigh < fs / 2.0))
        frequencyHigh = 0.95 * fs / 2.0;
    if (!(frequencyLow < fs / 2.0))
        frequencyLow = 0.8 * fs / 2.0;

    resultState = 2;
    configureWidebands(refreshOnly);
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s]->sampleRate = fs;
    for (CWeightingFilter* w : std::initializer_list<CWeightingFilter*>{&weightingA, &weightingC, &weightingAU,
                                                                       &weightingU, &weightingUS1, &weightingITU468})
        w->m_sampleRate = static_cast<double>(static_cast<int>(fs));
    levelChannel.m_dSampleRate = fs;
    if (m_configured) {
        levelChannel.m_dBandLow = m_levelMonitor.fMin;
        levelChannel.m_dBandHigh = m_levelMonitor.fMax;
        levelChannel.m_bBandBypass = m_levelMonitor.fullSpan;
        levelChannel.m_nWeighting = m_levelMonitor.weighting;
        if (m_levelMonitor.averageTime > 0.0)
            levelChannel.m_dBinDuration = m_levelMonitor.averageTime;
    }
    levelChannel.init();
    m_pLevelOutput = m_levelMonitor.enable ? &levelChannel.m_ring : nullptr;
    m_dLevelInterval = levelChannel.m_dActualBinDuration;

    buildBandTable();
    for (int b = 0; b < bandCount; ++b) {
        if (!bandMeters[b])
            bandMeters[b] = std::make_unique<CSPL_Meter>();
        if (!antiAliasFilters[b])
            antiAliasFilters[b] = std::make_unique<CIIRfilter>();
        if (!bandFilters[b])
            bandFilters[b] = std::make_unique<CIIRfilter>();
        bandMeters[b]->reset();
        bandDecimator[b].init(1);
    }
    for (std::vector<float>& s : m_scratch)
        if (s.size() < static_cast<size_t>(kScratchSamples))
            s.assign(kScratchSamples, 0.0f);
    if (m_levelCopy.size() < static_cast<size_t>(kChunkSamples))
        m_levelCopy.assign(kChunkSamples, 0.0f);
    designBandFilters();

    m_nBands = bandCount;
    for (int b = 0; b < kMaxBands; ++b)
        m_dBandCenter[b] = b < bandCount ? bandCentre[b] : 0.0;
    for (int pass = 0; pass < 2; ++pass)
        resetBands();
}

void CTerzanalyzer::resetBands() {
    for (int b = 0; b < bandCount; ++b)
        if (bandMeters[b])
            bandMeters[b]->reset();
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s]->reset();
    levelChannel.reset();
}

int CTerzanalyzer::hasBandMeter(int band) {
    return band >= 0 && band < bandCount && bandMeters[band] ? 1 : 0;
}

float CTerzanalyzer::getBandMeterValue(int band, int quantity) {
    if (!hasBandMeter(band))
        return 0.0f;
    return static_cast<float>(bandMeters[band]->getValue(quantity));
}

void CTerzanalyzer::process(float* samples, int count) {
    if (!samples || count < 1)
        return;
    // 1. The start delay swallows whole blocks; a straddling block is analysed after the delay.
    if (startDelaySamples > 0) {
        startDelaySamples -= count;
        if (startDelaySamples >= 0)
            return;
        const int64_t rest = -startDelaySamples;
        samples += count - rest;
        count = static_cast<int>(rest);
        startDelaySamples = 0;
    }
    // 2. The recorder is fed only while the logger runs.
    if (!enabled)
        return;
    // 3. Chunks of at most 256 samples.
    for (int p = 0; p < count; p += kChunkSamples)
        processChunk(samples + p, std::min(kChunkSamples, count - p));
}

void CTerzanalyzer::processChunk(const float* x, int n) {
    if (m_scratch[0].size() < static_cast<size_t>(n) || m_scratch[1].size() < static_cast<size_t>(n)) {
        for (std::vector<float>& s : m_scratch)
            s.assign(std::max(n, kScratchSamples), 0.0f);
    }
    float* work = m_scratch[0].data();
    float* running = m_scratch[1].data();

    // 4. The level channel weights its own copy; each wideband weights a copy.
    if (m_levelCopy.size() < static_cast<size_t>(n))
        m_levelCopy.assign(n, 0.0f);
    std::copy(x, x + n, m_levelCopy.data());
    levelChannel.process(m_levelCopy.data(), n);
    for (int w = 0; w < widebandCount; ++w) {
        CSPL_Meter* meter = widebandMeters[w];
        if (!meter)
            continue;
        std::copy(x, x + n, work);
        if (widebandFilters[w])
            widebandFilters[w]->process(work, n);
        meter->bandIndex = -1;
        meter->widebandIndex = w;
        meter->process(work, n);
    }

    // 5. Bands from the highest down on a running signal that is decimated on the way.
    std::copy(x, x + n, running);
    int length = n;
    const bool corrected = sampleRate == kCorrectedRate && bandsPerOctave == 3;
    for (int b = bandCount - 1; b >= 0; --b) {
        if (bandDecimator[b].m_factor == 2) {
            antiAliasFilters[b]->process(running, length);
            length = bandDecimator[b].process(running, length);
        }
        if (length < 1)
            continue;
        std::copy(running, running + length, work);
        bandFilters[b]->process(work, length);
        if (corrected && std::fabs(bandCentre[b] - kCorrectedCentre) / bandCentre[b] <= 0.1)
            for (int i = 0; i < length; ++i)
                work[i] = static_cast<float>(work[i] * kCorrectionGain);
        CSPL_Meter& meter = *bandMeters[b];
        meter.bandIndex = b;
        meter.bandCentre = bandCentre[b];
        meter.widebandIndex = -20;
        meter.process(work, length);
    }
}
