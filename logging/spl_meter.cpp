#include "logging/spl_meter.h"

#include "dsp/float_array_stats.h"
#include "dsp/section_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The sample loops of up to four meters side by side, meter j in lane j: the envelope tracker, the
// five time weightings of the squared samples and the envelope's smoothing (first-order lanes, as
// CFirstOrderBank runs them), the impulse follower and the sums and extremes of Impulse, Fast and Slow.
// Every lane takes the steps of the meter's own loops in the same order, so it gives the same doubles.
struct MeterLanes {
    static constexpr int kWidth = 4;
    static constexpr int kPiece = 64;                             // samples per pass of the interleaved input
    static constexpr int kSections = CSPL_Meter::kWeightings + 1; // the weightings, then the smoothing
    alignas(32) double attack[kWidth] = {}, release[kWidth] = {}, envelope[kWidth] = {};
    alignas(32) double b0[kSections][kWidth] = {}, b1[kSections][kWidth] = {}, a1[kSections][kWidth] = {};
    alignas(32) double gain[kSections][kWidth] = {}, y1[kSections][kWidth] = {};
    // The past input of the weightings (one squared sample for all five) and of the smoothing.
    alignas(32) double x1[2][kWidth] = {};
    alignas(32) double decay[kWidth] = {}, state[kWidth] = {};
    alignas(32) double impulseSum[kWidth] = {}, fastSum[kWidth] = {}, slowSum[kWidth] = {};
    alignas(32) double impulseMin[kWidth] = {1e300, 1e300, 1e300, 1e300};
    alignas(32) double fastMin[kWidth] = {1e300, 1e300, 1e300, 1e300};
    alignas(32) double slowMin[kWidth] = {1e300, 1e300, 1e300, 1e300};
    alignas(32) double impulseMax[kWidth] = {-1e300, -1e300, -1e300, -1e300};
    alignas(32) double fastMax[kWidth] = {-1e300, -1e300, -1e300, -1e300};
    alignas(32) double slowMax[kWidth] = {-1e300, -1e300, -1e300, -1e300};
};

typedef double D4 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));
typedef long long L4 __attribute__((vector_size(32)));

// By reference: a vector passed by value would change the calling convention between the two builds.
inline void Load(D4& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

inline void Store(double* p, const D4& v) {
    std::memcpy(p, &v, sizeof v);
}

// Element by element: the compiler makes one widening conversion of this, where it splits the
// vector conversion in halves.
inline __attribute__((always_inline)) void Widen(D4& d, const F4& v) {
    d = D4{v[0], v[1], v[2], v[3]};
}

// x holds n samples of the four lanes interleaved.
template <bool kFused>
inline __attribute__((always_inline)) void RunMeterLanesT(MeterLanes& m, const float* x, int n) {
    constexpr int S = MeterLanes::kSections;
    constexpr int W = CSPL_Meter::kWeightings;
    D4 attack, release, env, y1[S], xw, xe, decay, state;
    D4 isum, imin, imax, fsum, fmin, fmax, ssum, smin, smax;
    Load(attack, m.attack);
    Load(release, m.release);
    Load(env, m.envelope);
#pragma GCC unroll 8
    for (int k = 0; k < S; ++k)
        Load(y1[k], m.y1[k]);
    Load(xw, m.x1[0]);
    Load(xe, m.x1[1]);
    Load(decay, m.decay);
    Load(state, m.state);
    Load(isum, m.impulseSum);
    Load(imin, m.impulseMin);
    Load(imax, m.impulseMax);
    Load(fsum, m.fastSum);
    Load(fmin, m.fastMin);
    Load(fmax, m.fastMax);
    Load(ssum, m.slowSum);
    Load(smin, m.slowMin);
    Load(smax, m.slowMax);
    const L4 noSign = L4{} + 0x7fffffffffffffffLL;
    // Two loops over the piece, so that the state of each stays in registers: the envelope and the
    // filters, then the impulse follower and the statistics of the Impulse, Fast and Slow values.
    D4 outs[3][MeterLanes::kPiece];
    n = std::min(n, static_cast<int>(MeterLanes::kPiece));
    for (int i = 0; i < n; ++i) {
        F4 v;
        std::memcpy(&v, x + 4 * i, sizeof v);
        D4 xd;
        Widen(xd, v);
        // The envelope tracker, its step kept apart from the addition as the scalar tracker computes it.
        const D4 a = (D4)((L4)xd & noSign);
        const D4 rate = a > env ? attack : release;
#if defined(__clang__)
        // clang checks an asm operand against this template's own target, where a 32-byte vector has
        // no register; its pragma keeps the step unfused instead.
        {
#pragma clang fp contract(off)
            env = env + (a - env) * rate;
        }
#else
        D4 step = (a - env) * rate;
        if constexpr (kFused)
            __asm__("" : "+x"(step));
        env = env + step;
#endif
        D4 e;
        Widen(e, __builtin_convertvector(env, F4));
        // Its smoothing, then the weightings of the squared sample; the coefficients are read where
        // they are used (there are not registers for all of them).
        D4 sq;
        Widen(sq, v * v);
#pragma GCC unroll 8
        for (int k = 0; k < S; ++k) {
            D4 b0, b1, a1;
            Load(b0, m.b0[k]);
            Load(b1, m.b1[k]);
            Load(a1, m.a1[k]);
            const D4 in = k < W ? sq : e;
            const D4 t = b1 * (k < W ? xw : xe) + b0 * in;
            y1[k] = t - a1 * y1[k];
            if (k < 3) {
                D4 g;
                Load(g, m.gain[k]);
                Widen(outs[k][i], __builtin_convertvector(y1[k] * g, F4));
            }
        }
        xw = sq;
        xe = e;
    }
    for (int i = 0; i < n; ++i) {
        const D4 yi = outs[0][i], yf = outs[1][i], ys = outs[2][i];
        state *= decay;
        state = yi > state ? yi : state;
        isum += state;
        imin = state < imin ? state : imin;
        imax = imax < state ? state : imax;
        fsum += yf;
        fmin = yf < fmin ? yf : fmin;
        fmax = fmax < yf ? yf : fmax;
        ssum += ys;
        smin = ys < smin ? ys : smin;
        smax = smax < ys ? ys : smax;
    }
    Store(m.envelope, env);
#pragma GCC unroll 8
    for (int k = 0; k < S; ++k)
        Store(m.y1[k], y1[k]);
    Store(m.x1[0], xw);
    Store(m.x1[1], xe);
    Store(m.state, state);
    Store(m.impulseSum, isum);
    Store(m.impulseMin, imin);
    Store(m.impulseMax, imax);
    Store(m.fastSum, fsum);
    Store(m.fastMin, fmin);
    Store(m.fastMax, fmax);
    Store(m.slowSum, ssum);
    Store(m.slowMin, smin);
    Store(m.slowMax, smax);
}

void RunMeterLanesPlain(MeterLanes& m, const float* x, int n) {
    RunMeterLanesT<false>(m, x, n);
}

// With fused multiply-adds where the bank's lanes have them, so that each lane stays its bank's.
__attribute__((target("avx2,fma"))) void RunMeterLanesFma(MeterLanes& m, const float* x, int n) {
    RunMeterLanesT<true>(m, x, n);
}

void RunMeterLanes(MeterLanes& m, const float* x, int n) {
    if (section_kernel::BestIsa() == section_kernel::Isa::kAvx2Fma)
        RunMeterLanesFma(m, x, n);
    else
        RunMeterLanesPlain(m, x, n);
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
    // The weightings are designed for the rate now rather than by the first block.
    prepareWeightings();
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
    beginPiece(x, n);
    PieceSums sums;
    runSampleLoops(x, n, sums);
    endPiece(n, sums);
}

void CSPL_Meter::beginPiece(const float* x, int n) {
    const double fs = sampleRate;
    const double m = decimation;

    // 1. Energy and signed and absolute extremes, then the first index of each signed extreme.
    double sum = 0.0;
    float flo = 0.0f, fhi = 0.0f, falo = 0.0f, fahi = 0.0f;
    FloatArrayEnergyExtremes(x, n, &sum, &flo, &fhi, &falo, &fahi);
    int imin = FloatArrayFirstIndexOf(x, n, flo);
    int imax = FloatArrayFirstIndexOf(x, n, fhi);
    imin = imin < n ? imin : 0; // none when the first sample is not a number
    imax = imax < n ? imax : 0;
    const double xmin = x[imin], xmax = x[imax];
    const double amin = falo, amax = fahi;

    // 2.
    blockMinSample = std::min(blockMinSample, xmin);
    blockMaxSample = std::max(blockMaxSample, xmax);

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

    prepareWeightings();
    envelope.m_dSampleRate = fs;
}

bool CSPL_Meter::runsInLanes() const {
    if (!m_banked || m_envelopeLane < 0)
        return false;
    for (int k = 0; k < kWeightings; ++k)
        if (!m_weightingRuns[k] || m_bankLane[k] < 0 ||
            !(m_bank.lane(m_bankLane[k]).x1 == m_bank.lane(m_bankLane[0]).x1))
            return false;
    return true;
}

void CSPL_Meter::runSampleLoops(const float* x, int n, PieceSums& s) {
    // 6. Envelope of the raw block; its smoothing runs in the bank beside the time weightings.
    std::copy(x, x + n, m_scratch);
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
                s.impulseSum += state;
                s.impulseMin = std::min(s.impulseMin, state);
                s.impulseMax = std::max(s.impulseMax, state);
                const double yf = wf[i];
                s.fastSum += yf;
                s.fastMin = std::min(s.fastMin, yf);
                s.fastMax = std::max(s.fastMax, yf);
                const double ys = ws[i];
                s.slowSum += ys;
                s.slowMin = std::min(s.slowMin, ys);
                s.slowMax = std::max(s.slowMax, ys);
            }
            continue;
        }
        if (m_weightingRuns[0])
            for (int i = 0; i < len; ++i) {
                state *= impulseDecay;
                const double y = m_weighted[0][i];
                if (y > state)
                    state = y;
                s.impulseSum += state;
                s.impulseMin = std::min(s.impulseMin, state);
                s.impulseMax = std::max(s.impulseMax, state);
            }
        if (m_weightingRuns[1])
            for (int i = 0; i < len; ++i) {
                const double y = m_weighted[1][i];
                s.fastSum += y;
                s.fastMin = std::min(s.fastMin, y);
                s.fastMax = std::max(s.fastMax, y);
            }
        if (m_weightingRuns[2])
            for (int i = 0; i < len; ++i) {
                const double y = m_weighted[2][i];
                s.slowSum += y;
                s.slowMin = std::min(s.slowMin, y);
                s.slowMax = std::max(s.slowMax, y);
            }
    }
    s.state = state;
    const int last = (n - 1) % kWeightingPiece;
    for (int k = 0; k < kWeightings; ++k)
        s.last[k] = m_weightingRuns[k] ? m_weighted[k][last] : 0.0f;
    s.lastEnvelope = m_scratch[n - 1];
}

void CSPL_Meter::endPiece(int n, const PieceSums& s) {
    const double seconds = n / sampleRate * decimation;
    cPeak = std::max(0.0, static_cast<double>(s.lastEnvelope));
    double* values[kWeightings] = {&impulse, &fast, &slow, &slow10s, &slow60s};
    for (int k = 0; k < kWeightings; ++k)
        *values[k] = m_weightingRuns[k] ? SqrtNonNegative(s.last[k]) : 1e-99;
    if (m_weightingRuns[0]) {
        // The follower rises with the 35-ms weighting and decays with tauImpulseDecay.
        impulseState = s.state;
        impulse = SqrtNonNegative(s.state);
        impulseStats.current = impulse;
        impulseStats.blockSum += s.impulseSum;
        impulseStats.totalSum += s.impulseSum;
        impulseStats.minimum = std::min(impulseStats.minimum, SqrtNonNegative(s.impulseMin));
        impulseStats.maximum = std::max(impulseStats.maximum, SqrtNonNegative(s.impulseMax));
        impulseStats.minimumCopy = impulseStats.minimum;
        impulseStats.maximumCopy = impulseStats.maximum;
    }
    struct Weighted {
        bool runs;
        CSPL_LevelStats& stats;
        double value, sum, lo, hi;
    };
    for (const Weighted& w :
         {Weighted{m_weightingRuns[1], fastStats, fast, s.fastSum, s.fastMin, s.fastMax},
          Weighted{m_weightingRuns[2], slowStats, slow, s.slowSum, s.slowMin, s.slowMax}}) {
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

void CSPL_Meter::processSideBySide(CSPL_Meter* const* meters, const float* const* blocks, int n, int count) {
    processSideBySide(meters, blocks, n, &count, 1);
}

// The lanes of up to four meters, loaded once for all the pieces of a call: the coefficients and the
// running state go in when the set of laned meters is formed and come back out when it changes or the
// call ends; each piece's sums go to its meter's endPiece and start again.
class CSPL_Meter::LanePack {
public:
    ~LanePack() { unload(); }
    bool contains(const CSPL_Meter* m) const {
        return std::find(m_meters, m_meters + m_lanes, m) != m_meters + m_lanes;
    }
    // Whether the pack holds exactly these meters in these lanes.
    bool holds(CSPL_Meter* const* meters, int lanes) const {
        if (lanes != m_lanes)
            return false;
        for (int j = 0; j < lanes; ++j)
            if (meters[j] != m_meters[j])
                return false;
        return true;
    }
    void load(CSPL_Meter* const* meters, int lanes) {
        unload();
        v = MeterLanes();
        std::fill(std::begin(m_interleaved), std::end(m_interleaved), 0.0f);
        m_lanes = lanes;
        for (int j = 0; j < lanes; ++j) {
            CSPL_Meter& m = *meters[j];
            m_meters[j] = &m;
            m.envelope.prepareTrack();
            v.attack[j] = m.envelope.m_dAttack;
            v.release[j] = m.envelope.m_dRelease;
            v.envelope[j] = m.envelope.m_dState;
            for (int k = 0; k <= kWeightings; ++k) {
                const CFirstOrderBank::Lane l =
                    m.m_bank.lane(k < kWeightings ? m.m_bankLane[k] : m.m_envelopeLane);
                v.b0[k][j] = l.b0;
                v.b1[k][j] = l.b1;
                v.a1[k][j] = l.a1;
                v.gain[k][j] = l.gain;
                v.y1[k][j] = l.y1;
                if (k == 0 || k == kWeightings)
                    v.x1[k == 0 ? 0 : 1][j] = l.x1;
            }
            v.decay[j] = m.impulseDecay;
        }
    }
    // Runs one piece of len samples of each lane's input; the unused lanes run on zeros.
    void run(const float* const* inputs, int len) {
        for (int j = 0; j < m_lanes; ++j)
            v.state[j] = m_meters[j]->impulseState;
        for (int q = 0; q < len; q += MeterLanes::kPiece) {
            const int pieceLength = std::min(MeterLanes::kPiece, len - q);
            Interleave(inputs, q, pieceLength);
            RunMeterLanes(v, m_interleaved, pieceLength);
        }
        for (int j = 0; j < m_lanes; ++j) {
            CSPL_Meter& m = *m_meters[j];
            PieceSums sums;
            sums.state = v.state[j];
            sums.impulseSum = v.impulseSum[j];
            sums.impulseMin = v.impulseMin[j];
            sums.impulseMax = v.impulseMax[j];
            sums.fastSum = v.fastSum[j];
            sums.fastMin = v.fastMin[j];
            sums.fastMax = v.fastMax[j];
            sums.slowSum = v.slowSum[j];
            sums.slowMin = v.slowMin[j];
            sums.slowMax = v.slowMax[j];
            for (int k = 0; k < kWeightings; ++k)
                sums.last[k] = static_cast<float>(v.y1[k][j] * v.gain[k][j]);
            sums.lastEnvelope = static_cast<float>(v.y1[kWeightings][j] * v.gain[kWeightings][j]);
            m.endPiece(len, sums);
        }
        for (int j = 0; j < MeterLanes::kWidth; ++j) {
            v.impulseSum[j] = v.fastSum[j] = v.slowSum[j] = 0.0;
            v.impulseMin[j] = v.fastMin[j] = v.slowMin[j] = 1e300;
            v.impulseMax[j] = v.fastMax[j] = v.slowMax[j] = -1e300;
        }
    }
    // The pieces of the lanes' inputs from q, sample by sample.
    void Interleave(const float* const* inputs, int q, int len) {
        int i = 0;
        if (m_lanes == MeterLanes::kWidth)
            for (; i + 4 <= len; i += 4) {
                F4 r[4];
                for (int j = 0; j < 4; ++j)
                    std::memcpy(&r[j], inputs[j] + q + i, sizeof r[j]);
                typedef int I4 __attribute__((vector_size(16)));
                const F4 ab0 = __builtin_shuffle(r[0], r[1], I4{0, 4, 1, 5});
                const F4 ab1 = __builtin_shuffle(r[0], r[1], I4{2, 6, 3, 7});
                const F4 cd0 = __builtin_shuffle(r[2], r[3], I4{0, 4, 1, 5});
                const F4 cd1 = __builtin_shuffle(r[2], r[3], I4{2, 6, 3, 7});
                const F4 out[4] = {
                    __builtin_shuffle(ab0, cd0, I4{0, 1, 4, 5}), __builtin_shuffle(ab0, cd0, I4{2, 3, 6, 7}),
                    __builtin_shuffle(ab1, cd1, I4{0, 1, 4, 5}), __builtin_shuffle(ab1, cd1, I4{2, 3, 6, 7})};
                std::memcpy(m_interleaved + i * MeterLanes::kWidth, out, sizeof out);
            }
        for (int j = 0; j < m_lanes; ++j)
            for (int k = i; k < len; ++k)
                m_interleaved[k * MeterLanes::kWidth + j] = inputs[j][q + k];
    }
    // The running state back into the meters.
    void unload() {
        for (int j = 0; j < m_lanes; ++j) {
            CSPL_Meter& m = *m_meters[j];
            m.envelope.m_dState = v.envelope[j];
            for (int k = 0; k <= kWeightings; ++k)
                m.m_bank.setLaneState(k < kWeightings ? m.m_bankLane[k] : m.m_envelopeLane,
                                      v.x1[k < kWeightings ? 0 : 1][j], v.y1[k][j]);
        }
        m_lanes = 0;
    }

private:
    MeterLanes v;
    alignas(32) float m_interleaved[MeterLanes::kPiece * MeterLanes::kWidth] = {};
    CSPL_Meter* m_meters[MeterLanes::kWidth] = {};
    int m_lanes = 0;
};

void CSPL_Meter::processSideBySide(CSPL_Meter* const* meters, const float* const* blocks, int n,
                                   const int* pieces, int pieceCount) {
    if (!meters || !blocks || n <= 0 || !pieces || pieceCount < 1)
        return;
    LanePack pack;
    for (int first = 0; first < n; first += MeterLanes::kWidth) {
        const int g = std::min(MeterLanes::kWidth, n - first);
        std::unique_lock<std::mutex> holds[MeterLanes::kWidth];
        for (int j = 0; j < g; ++j)
            if (meters[first + j] && blocks[first + j])
                holds[j] = std::unique_lock<std::mutex>(meters[first + j]->m_lock);
        int offset = 0;
        for (int piece = 0; piece < pieceCount; ++piece) {
            const int count = pieces[piece];
            for (int p = 0; p < count; p += kScratchSamples) {
                const int len = std::min(kScratchSamples, count - p);
                CSPL_Meter* laned[MeterLanes::kWidth] = {};
                const float* inputs[MeterLanes::kWidth] = {};
                int lanes = 0;
                for (int j = 0; j < g; ++j) {
                    CSPL_Meter* m = meters[first + j];
                    const float* x = blocks[first + j];
                    if (!m || !x)
                        continue;
                    m->beginPiece(x + offset + p, len);
                    if (m->runsInLanes()) {
                        laned[lanes] = m;
                        inputs[lanes++] = x + offset + p;
                    } else {
                        // A meter that leaves the lanes runs its own loops on its own state.
                        if (pack.contains(m))
                            pack.unload();
                        PieceSums sums;
                        m->runSampleLoops(x + offset + p, len, sums);
                        m->endPiece(len, sums);
                    }
                }
                if (lanes == 0)
                    continue;
                if (!pack.holds(laned, lanes))
                    pack.load(laned, lanes);
                pack.run(inputs, len);
            }
            offset += std::max(count, 0);
        }
        pack.unload();
        for (int j = 0; j < g; ++j)
            if (holds[j].owns_lock())
                meters[first + j]->publish();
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
    // Until a sample follows the reset the extremes keep their start values (the largest far below the
    // smallest), which are no peak.
    if (!(hi >= lo))
        return 0.0;
    return std::max(hi, std::fabs(lo));
}

double CSPL_Meter::getHeldPeak() const {
    return m_published[kPublishedHeld].load(std::memory_order_relaxed);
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
    const double values[kPublishedHeld] = {
        0.0,     impulse,           fast,        slow,     cPeak,        rmsTotal,
        slow10s, slow60s,           0.0,         blockRms, lastBlockRms, maxBlockRms,
        fastMax, slowStats.maximum, taktLatched, maxTotal, minTotal,     static_cast<double>(samplesTotal)};
    for (int i = 0; i < kPublishedHeld; ++i)
        m_published[i].store(values[i], std::memory_order_relaxed);
    // The reset leaves the held peak far below 0.
    m_published[kPublishedHeld].store(std::max(0.0, peak), std::memory_order_relaxed);
}
