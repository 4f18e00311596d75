#include "logging/spl_meter.h"

#include "dsp/float_array_stats.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

void SetFirstOrderLowpass(CIIRfilter& f, double corner, double rate) {
    f.m_frequencyLow = 0.0;
    f.m_frequencyHigh = corner;
    f.m_order = 1;
    f.m_prototype = 1;
    f.m_cascade = 0;
    f.m_bandStop = 0;
    f.m_sampleRate = rate;
    f.setEnable(1);
}

double SqrtNonNegative(double v) {
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

} // namespace

CSPL_Meter::CSPL_Meter() {
    std::fill(std::begin(percentiles), std::end(percentiles), -1e99);
    for (std::atomic<double>& v : m_published)
        v.store(0.0, std::memory_order_relaxed);
    for (CIIRfilter* f :
         {&slowFilter, &fastFilter, &impulseFilter, &impulseDecayFilter, &filter10s, &filter60s})
        SetFirstOrderLowpass(*f, 1.0, 1.0);
    clear();
}

void CSPL_Meter::resetWeightingFilters() {
    for (CIIRfilter* f : {&impulseFilter, &fastFilter, &slowFilter, &filter10s, &filter60s})
        f->reset();
    if (m_banked)
        for (int k = 0; k < kWeightings; ++k)
            m_bank.resetLane(m_bankLane[k]);
}

void CSPL_Meter::clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    energyTotal = rmsTotal = 0.0;
    blockEnergy = 0.0;
    samplesTotal = 0;
    blockSamples = 0;
    fast = slow = impulse = 0.0;
    slow10s = slow60s = 0.0;
    minTotal = blockMinSample = 1e99;
    maxTotal = blockMaxSample = fastMax = -1e99;
    cPeak = blockRms = lastBlockRms = maxBlockRms = 1e-99;
    taktLatched = taktRunning = taktSumSquares = taktCount = taktRms = taktRatio = 0.0;
    taktRemaining = taktInterval;
    resetWeightingFilters();
    publish();
}

void CSPL_Meter::reset() {
    std::lock_guard<std::mutex> hold(m_lock);
    energyTotal = rmsTotal = blockEnergy = 0.0;
    samplesTotal = 0;
    blockSamples = 0;
    fast = slow = impulse = 0.0;
    minTotal = blockMinSample = 1e30;
    maxTotal = blockMaxSample = peak = fastMax = -1e30;
    for (CSPL_LevelStats* s : {&sampleStats, &impulseStats, &fastStats, &slowStats})
        s->reset();
    for (CSPL_LevelStats& s : rangeStats)
        s.reset();
    fileEnergy.reset();
    std::fill(std::begin(percentiles), std::end(percentiles), -1e99);
    cPeak = blockRms = lastBlockRms = maxBlockRms = 1e-30;
    peakPosition = 0;
    impulseState = 0.0;
    taktLatched = taktRunning = taktSumSquares = taktCount = taktRms = taktRatio = 0.0;
    taktRemaining = taktInterval;

    // The impulse decay is the pole of a first-order low-pass whose time constant is tauImpulseDecay.
    SetFirstOrderLowpass(impulseDecayFilter, 1.0 / (2.0 * M_PI * tauImpulseDecay), sampleRate);
    impulseDecayFilter.prepare();
    impulseDecay = 0.0;
    if (impulseDecayFilter.isValid() && !impulseDecayFilter.isBypassed() &&
        impulseDecayFilter.poleCount() == 1 && impulseDecayFilter.denominator()[0] != 0.0)
        impulseDecay = std::fabs(impulseDecayFilter.denominator()[1] / impulseDecayFilter.denominator()[0]);
    resetWeightingFilters();
    publish();
}

void CSPL_Meter::prepareWeightings() {
    if (m_weightingsRate == sampleRate)
        return;
    m_weightingsRate = sampleRate;
    CIIRfilter* filters[kWeightings] = {&impulseFilter, &fastFilter, &slowFilter, &filter10s, &filter60s};
    const double taus[kWeightings] = {tauImpulse, tauFast, tauSlow, tau10s, tau60s};
    for (int k = 0; k < kWeightings; ++k) {
        const double corner = 1.0 / (taus[k] * kTwoPi);
        m_weightingRuns[k] = sampleRate > 0.0 && corner < 0.99 * sampleRate / 2.0;
        SetFirstOrderLowpass(*filters[k], corner, sampleRate);
        if (m_weightingRuns[k])
            filters[k]->prepare();
    }
    m_bank.clear();
    m_banked = true;
    for (int k = 0; k < kWeightings; ++k) {
        m_bankLane[k] = -1;
        if (m_weightingRuns[k]) {
            m_bankLane[k] = m_bank.lanes();
            m_banked = m_banked && m_bank.add(*filters[k]);
        }
    }
    m_envelopeLane = -1;
    envelope.m_dSampleRate = sampleRate;
    CIIRfilter* smoothing = m_banked ? envelope.smoothing() : nullptr;
    if (smoothing && m_bank.add(*smoothing))
        m_envelopeLane = m_bank.lanes() - 1;
}

void CSPL_Meter::process(const float* samples, int count) {
    if (!samples || count < 1)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    for (int p = 0; p < count; p += kScratchSamples)
        processPiece(samples + p, std::min(kScratchSamples, count - p));
    publish();
}

void CSPL_Meter::processPiece(const float* x, int n) {
    const double fs = sampleRate;
    const double m = decimation;

    // 1. Energy and signed and absolute extremes, then the first index of each signed extreme.
    double sum = 0.0;
    float flo = 0.0f, fhi = 0.0f, falo = 0.0f, fahi = 0.0f;
    FloatArrayEnergyExtremes(x, n, &sum, &flo, &fhi, &falo, &fahi);
    int imin = 0, imax = 0;
    while (imin < n && !(x[imin] == flo))
        ++imin;
    while (imax < n && !(x[imax] == fhi))
        ++imax;
    imin = imin < n ? imin : 0; // none when the first sample is not a number
    imax = imax < n ? imax : 0;
    const double xmin = x[imin], xmax = x[imax];
    const double amin = falo, amax = fahi;

    // 2.
    blockMinSample = std::min(blockMinSample, xmin);
    blockMaxSample = std::max(blockMaxSample, xmax);
    const double seconds = n / fs * m;

    // 3. The raw samples.
    sampleStats.blockSum += sum;
    sampleStats.totalSum += sum;
    sampleStats.minimum = std::min(sampleStats.minimum, amin);
    sampleStats.maximum = std::max(sampleStats.maximum, amax);
    sampleStats.minimumCopy = std::min(sampleStats.minimum, xmin);
    sampleStats.maximumCopy = std::max(sampleStats.maximumCopy, xmax);

    // 4. Peak hold of fs / m received samples.
    if (static_cast<double>(peakPosition) + fs / m < static_cast<double>(samplesTotal)) {
        peak = -1e99;
        peakPosition = 0;
    }
    double candidate = std::fabs(xmin);
    int candidateIndex = imin;
    if (xmax > candidate) {
        candidate = xmax;
        candidateIndex = imax;
    }
    if (candidate > peak) {
        peak = candidate;
        peakPosition = samplesTotal + candidateIndex;
    }

    // 5. Totals and the running block.
    blockEnergy += sum;
    energyTotal += sum;
    samplesTotal += n;
    rmsTotal = std::sqrt(energyTotal / static_cast<double>(samplesTotal));
    minTotal = std::min(minTotal, xmin);
    maxTotal = std::max(maxTotal, xmax);
    blockSamples += n;
    blockRms = std::sqrt(blockEnergy / blockSamples);

    // 6. Envelope of the raw block; its smoothing runs in the bank beside the time weightings.
    prepareWeightings();
    std::copy(x, x + n, m_scratch);
    envelope.m_dSampleRate = fs;
    if (m_envelopeLane >= 0)
        envelope.track(m_scratch, n);
    else
        envelope.process(m_scratch, n);

    // 7. Time weightings of the squared block: Impulse, Fast, Slow, 10 s, 60 s.
    const float* bankInputs[CFirstOrderBank::kLanes];
    float* bankOutputs[CFirstOrderBank::kLanes];
    if (m_banked)
        for (int k = 0; k < kWeightings; ++k)
            if (m_bankLane[k] >= 0) {
                bankInputs[m_bankLane[k]] = m_squared;
                bankOutputs[m_bankLane[k]] = m_weighted[k];
            }
    CIIRfilter* filters[kWeightings] = {&impulseFilter, &fastFilter, &slowFilter, &filter10s, &filter60s};
    CIIRfilter* running[kWeightings];
    float* outputs[kWeightings];
    int runs = 0;
    for (int k = 0; k < kWeightings; ++k)
        if (m_weightingRuns[k]) {
            running[runs] = filters[k];
            outputs[runs++] = m_weighted[k];
        }
    double fastMin = 1e300, fastMaxY = -1e300, fastSum = 0.0;
    double slowMin = 1e300, slowMaxY = -1e300, slowSum = 0.0;
    double impulseMin = 1e300, impulseMax = -1e300, impulseSum = 0.0;
    double state = impulseState;
    for (int p = 0; p < n; p += kWeightingPiece) {
        const int len = std::min(kWeightingPiece, n - p);
        for (int i = 0; i < len; ++i) {
            const float v = x[p + i];
            m_squared[i] = v * v;
        }
        if (m_banked) {
            if (m_envelopeLane >= 0) {
                bankInputs[m_envelopeLane] = m_scratch + p;
                bankOutputs[m_envelopeLane] = m_scratch + p;
            }
            m_bank.process(bankInputs, bankOutputs, len);
        } else if (runs > 0) {
            CIIRfilter::processSideBySide(running, runs, m_squared, outputs, len);
        }
        if (m_weightingRuns[0] && m_weightingRuns[1] && m_weightingRuns[2]) {
            // The three statistics in one pass: their sums are separate chains that run side by
            // side, each still summed in sample order.
            const float* wi = m_weighted[0];
            const float* wf = m_weighted[1];
            const float* ws = m_weighted[2];
            for (int i = 0; i < len; ++i) {
                state *= impulseDecay;
                const double yi = wi[i];
                state = yi > state ? yi : state;
                impulseSum += state;
                impulseMin = std::min(impulseMin, state);
                impulseMax = std::max(impulseMax, state);
                const double yf = wf[i];
                fastSum += yf;
                fastMin = std::min(fastMin, yf);
                fastMaxY = std::max(fastMaxY, yf);
                const double ys = ws[i];
                slowSum += ys;
                slowMin = std::min(slowMin, ys);
                slowMaxY = std::max(slowMaxY, ys);
            }
            continue;
        }
        if (m_weightingRuns[0])
            for (int i = 0; i < len; ++i) {
                state *= impulseDecay;
                const double y = m_weighted[0][i];
                if (y > state)
                    state = y;
                impulseSum += state;
                impulseMin = std::min(impulseMin, state);
                impulseMax = std::max(impulseMax, state);
            }
        if (m_weightingRuns[1])
            for (int i = 0; i < len; ++i) {
                const double y = m_weighted[1][i];
                fastSum += y;
                fastMin = std::min(fastMin, y);
                fastMaxY = std::max(fastMaxY, y);
            }
        if (m_weightingRuns[2])
            for (int i = 0; i < len; ++i) {
                const double y = m_weighted[2][i];
                slowSum += y;
                slowMin = std::min(slowMin, y);
                slowMaxY = std::max(slowMaxY, y);
            }
    }
    cPeak = std::max(0.0, static_cast<double>(m_scratch[n - 1]));
    const int last = (n - 1) % kWeightingPiece;
    double* values[kWeightings] = {&impulse, &fast, &slow, &slow10s, &slow60s};
    for (int k = 0; k < kWeightings; ++k)
        *values[k] = m_weightingRuns[k] ? SqrtNonNegative(m_weighted[k][last]) : 1e-99;
    if (m_weightingRuns[0]) {
        // The follower rises with the 35-ms weighting and decays with tauImpulseDecay.
        impulseState = state;
        impulse = SqrtNonNegative(state);
        impulseStats.current = impulse;
        impulseStats.blockSum += impulseSum;
        impulseStats.totalSum += impulseSum;
        impulseStats.minimum = std::min(impulseStats.minimum, SqrtNonNegative(impulseMin));
        impulseStats.maximum = std::max(impulseStats.maximum, SqrtNonNegative(impulseMax));
        impulseStats.minimumCopy = impulseStats.minimum;
        impulseStats.maximumCopy = impulseStats.maximum;
    }
    struct Weighted {
        bool runs;
        CSPL_LevelStats& stats;
        double value, sum, lo, hi;
    };
    for (const Weighted& w : {Weighted{m_weightingRuns[1], fastStats, fast, fastSum, fastMin, fastMaxY},
                              Weighted{m_weightingRuns[2], slowStats, slow, slowSum, slowMin, slowMaxY}}) {
        if (!w.runs)
            continue;
        w.stats.current = w.value;
        w.stats.blockSum += w.sum;
        w.stats.totalSum += w.sum;
        w.stats.minimum = std::min(w.stats.minimum, SqrtNonNegative(w.lo));
        w.stats.maximum = std::max(w.stats.maximum, SqrtNonNegative(w.hi));
        w.stats.minimumCopy = w.stats.minimum;
        w.stats.maximumCopy = w.stats.maximum;
    }

    // 8.
    fastMax = std::max(fastMax, fast);

    // 9. Taktmax over intervals of taktInterval seconds; the closing block enters neither interval.
    taktRemaining -= seconds;
    if (taktRemaining > 0.0) {
        taktRunning = std::max(taktRunning, fast);
    } else {
        taktLatched = taktRunning;
        taktRunning = 0.0;
        taktRemaining += taktInterval;
        taktSumSquares += taktLatched * taktLatched;
        taktCount += 1.0;
        taktRms = std::sqrt(taktSumSquares / taktCount);
        taktRatio = rmsTotal > 0.0 ? taktRms / rmsTotal : 0.0;
    }
}

double CSPL_Meter::getValue(int code) const {
    if (code < 1 || code > 13)
        return 0.0;
    return m_published[code].load(std::memory_order_relaxed);
}

double CSPL_Meter::getTaktMaximum() const {
    return m_published[kPublishedTakt].load(std::memory_order_relaxed);
}

int64_t CSPL_Meter::getSampleCount() const {
    return static_cast<int64_t>(m_published[kPublishedSamples].load(std::memory_order_relaxed));
}

double CSPL_Meter::getPeak() const {
    const double hi = m_published[kPublishedMax].load(std::memory_order_relaxed);
    const double lo = m_published[kPublishedMin].load(std::memory_order_relaxed);
    return std::max(hi, std::fabs(lo));
}

void CSPL_Meter::clearFileStats() {
    std::lock_guard<std::mutex> hold(m_lock);
    fileEnergy.reset();
    fileEnergyRate = 0.0;
    for (CSPL_LevelStats& s : rangeStats)
        s.reset();
}

void CSPL_Meter::addBlockToFileStats() {
    std::lock_guard<std::mutex> hold(m_lock);
    fileEnergy.sumOfSquares += decimation * blockEnergy;
    fileEnergy.count += blockSamples;
    fileEnergyRate = sampleRate / decimation;
}

void CSPL_Meter::clearBlockValues() {
    std::lock_guard<std::mutex> hold(m_lock);
    blockMinSample = 1e99;
    blockMaxSample = -1e99;
    lastBlockRms = blockRms;
    maxBlockRms = std::max(maxBlockRms, lastBlockRms);
    blockRms = 0.0;
    blockSamples = 0;
    blockEnergy = 0.0;
    for (CSPL_LevelStats* s : {&sampleStats, &impulseStats, &fastStats, &slowStats})
        s->clearBlock();
    publish();
}

void CSPL_Meter::publish() {
    const double values[kPublished] = {
        0.0,     impulse,           fast,        slow,     cPeak,        rmsTotal,
        slow10s, slow60s,           0.0,         blockRms, lastBlockRms, maxBlockRms,
        fastMax, slowStats.maximum, taktLatched, maxTotal, minTotal,     static_cast<double>(samplesTotal)};
    for (int i = 0; i < kPublished; ++i)
        m_published[i].store(values[i], std::memory_order_relaxed);
}
