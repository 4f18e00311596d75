#include "psychoacoustics/time_varying_loudness_core.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/biquad_state.h"
#include "psychoacoustics/first_order_smoother.h"
#include "psychoacoustics/loudness_steps.h"

namespace {

constexpr int kSubSteps = 24; // the decay and the weighting run as at 48 kHz

// Owns a set of float series for one call.
class SeriesSet {
public:
    SeriesSet(int n, int length) : m_arrays(static_cast<size_t>(n), nullptr), m_ok(false) {
        m_ok = AllocFloatArrays(m_arrays.data(), n, length) == 0;
    }
    ~SeriesSet() { FreeFloatArrays(m_arrays.data(), static_cast<int>(m_arrays.size())); }
    SeriesSet(const SeriesSet&) = delete;
    SeriesSet& operator=(const SeriesSet&) = delete;
    bool ok() const { return m_ok; }
    float* const* get() const { return m_arrays.data(); }
    void free() { FreeFloatArrays(m_arrays.data(), static_cast<int>(m_arrays.size())); }

private:
    std::vector<float*> m_arrays;
    bool m_ok;
};

} // namespace

int AllocFloatArrays(float** arrays, int n, int length) {
    for (int i = 0; i < n; ++i)
        arrays[i] = nullptr;
    const size_t len = length > 0 ? static_cast<size_t>(length) : 1;
    for (int i = 0; i < n; ++i) {
        arrays[i] = static_cast<float*>(std::calloc(len, sizeof(float)));
        if (!arrays[i]) {
            FreeFloatArrays(arrays, i);
            return kLoudnessAllocation;
        }
    }
    return 0;
}

void FreeFloatArrays(float** arrays, int n) {
    for (int i = 0; i < n; ++i) {
        std::free(arrays[i]);
        arrays[i] = nullptr;
    }
}

void FilterBiquadSection(const float* input, float* output, int count, int band, int s) {
    CBiquadState section;
    SetupLoudnessSection(section, band, s);
    section.Process(input, output, count);
}

void SmoothFirstOrder(float* series, int count, double tau, double rate) {
    CFirstOrderSmoother smoother;
    smoother.m_tau = tau;
    smoother.m_rate = rate;
    smoother.Init();
    smoother.Process(series, series, count);
}

int SquareAndSmooth(float* work, int count, int band, int timeVarying, double skipTime) {
    if (timeVarying) {
        for (int n = 0; n < count; ++n)
            work[n] *= work[n];
        for (int pass = 0; pass < 3; ++pass)
            SmoothFirstOrder(work, count, LoudnessSmoothingTau(band), kLoudnessInputRate);
        return 0;
    }
    const double start = std::floor(kLoudnessInputRate * skipTime);
    if (!(start >= 0.0) || start >= count)
        return kLoudnessSkip;
    double sum = 0.0;
    for (int n = static_cast<int>(start); n < count; ++n)
        sum += static_cast<double>(work[n]) * work[n];
    work[0] = static_cast<float>(sum / (count - static_cast<int>(start)));
    return 0;
}

int CalcBandLevelSeries(const float* samples, int count, int step, int timeVarying, double skipTime,
                        float* const* bandLevels) {
    if (count <= 0 || step <= 0) {
        if (!timeVarying)
            return kLoudnessSkip;
        return 0;
    }
    float* work = static_cast<float*>(std::malloc(static_cast<size_t>(count) * sizeof(float)));
    if (!work)
        return kLoudnessAllocation;
    const int levels = timeVarying ? count / step : 1;
    int result = 0;
    for (int band = 0; band < kLoudnessBands && result == 0; ++band) {
        FilterBiquadSection(samples, work, count, band, 0);
        FilterBiquadSection(work, work, count, band, 1);
        FilterBiquadSection(work, work, count, band, 2);
        result = SquareAndSmooth(work, count, band, timeVarying, skipTime);
        for (int m = 0; result == 0 && m < levels; ++m)
            bandLevels[band][m] =
                static_cast<float>(10.0 * std::log10((static_cast<double>(work[m * step]) + 1e-12) * 2.5e9));
    }
    std::free(work);
    return result;
}

void CorrectLowBandsAt(float* const* bandLevels, int m, float* const* ti) {
    for (int i = 0; i < kLowBands; ++i)
        ti[i][m] = static_cast<float>(CorrectedLowBandIntensity<double>(bandLevels[i][m], i));
}

void CalcCriticalBandLevelsAt(float* const* ti, int m, float* const* lcb) {
    static const int kFirst[kLowCriticalBands + 1] = {0, 6, 9, 11};
    for (int c = 0; c < kLowCriticalBands; ++c) {
        double sum = 0.0;
        for (int i = kFirst[c]; i < kFirst[c + 1]; ++i)
            sum += ti[i][m];
        lcb[c][m] = sum > 0.0 ? static_cast<float>(10.0 * std::log10(sum)) : 0.0f;
    }
}

void CalcCoreLoudnessAt(float* const* bandLevels, float* const* lcb, int m, int diffuseField,
                        float* const* ns) {
    for (int i = 0; i < 20; ++i) {
        double LE = i < kLowCriticalBands ? lcb[i][m] : bandLevels[i + 8][m];
        LE -= kA0[i];
        if (diffuseField)
            LE += kDDF[i];
        double value = 0.0;
        if (LE > kLTQ[i]) {
            LE -= kDCB[i];
            value = CoreLoudnessAbove<double>(LE, i);
            if (!(value > 0.0))
                value = 0.0;
        }
        ns[i][m] = static_cast<float>(value);
    }
    ns[20][m] = 0.0f;
}

void CorrectLowestCoreLoudnessAt(float* const* ns, int m) {
    ns[0][m] = static_cast<float>(CorrectedLowestCoreLoudness<double>(ns[0][m]));
}

void CalcSlopesAt(float* const* ns, int m, float* loudness, float* const* pattern) {
    double core[kCriticalBands];
    for (int i = 0; i < kCriticalBands; ++i)
        core[i] = ns[i][m];
    loudness[m] = static_cast<float>(LoudnessSlopes<double>(
        core, [pattern, m](int k, double v) { pattern[k][m] = static_cast<float>(v); }));
}

void InitNonlinearDecay(NonlinearDecayState& s, double rate) {
    const double T = 1.0 / rate;
    const double root = std::sqrt(11733.333333333334);
    const double l1 = -120.0 + root, l2 = -120.0 - root;
    const double den = 0.075 * (l1 - l2);
    const double e1 = std::exp(l1 * T), e2 = std::exp(l2 * T);
    const double k1 = 1.0 + 0.075 * l1, k2 = 1.0 + 0.075 * l2;
    s.B0 = (e1 - e2) / den;
    s.B1 = (k2 * e1 - k1 * e2) / den;
    s.B2 = (k1 * e1 - k2 * e2) / den;
    s.B3 = k1 * k2 * (e1 - e2) / den;
    s.B4 = std::exp(-T / 0.015);
    s.B5 = std::exp(-T / 0.075);
    s.uo_last = 0.0;
    s.u2_last = 0.0;
}

double StepNonlinearDecay(double x, NonlinearDecayState& s) {
    double out, u2;
    if (x < s.uo_last) {
        if (s.uo_last > s.u2_last) {
            u2 = s.B0 * s.uo_last - s.B1 * s.u2_last;
            out = std::max(s.B2 * s.uo_last - s.B3 * s.u2_last, x);
            if (u2 > out)
                u2 = out;
        } else {
            out = std::max(s.B4 * s.uo_last, x);
            u2 = out;
        }
    } else {
        out = x;
        if (std::fabs(x - s.uo_last) >= 1e-5 || x > s.u2_last)
            u2 = x + (s.u2_last - x) * s.B5;
        else
            u2 = x;
    }
    s.uo_last = out;
    s.u2_last = u2;
    return out;
}

void ApplyNonlinearDecay(float* const* series, double outputRate, int count) {
    if (count <= 0)
        return;
    NonlinearDecayState state;
    for (int i = 0; i < kCriticalBands; ++i) {
        InitNonlinearDecay(state, kSubSteps * outputRate);
        float* v = series[i];
        for (int m = 0; m + 1 < count; ++m) {
            const double a = v[m], b = v[m + 1];
            v[m] = static_cast<float>(StepNonlinearDecay(a, state));
            for (int k = 1; k < kSubSteps; ++k)
                StepNonlinearDecay(a + k * (b - a) / kSubSteps, state);
        }
        v[count - 1] = static_cast<float>(StepNonlinearDecay(v[count - 1], state));
    }
}

int SmoothInterpolated(const float* input, float* output, double tau, double outputRate, int count) {
    if (count <= 0)
        return 0;
    const double d = std::exp(-1.0 / (tau * outputRate * kSubSteps));
    const double g = 1.0 - d;
    double y = 0.0;
    for (int m = 0; m < count; ++m) {
        const double a = input[m];
        y = g * a + d * y;
        output[m] = static_cast<float>(y);
        if (m + 1 < count) {
            const double b = input[m + 1];
            for (int k = 1; k < kSubSteps; ++k)
                y = g * (a + k * (b - a) / kSubSteps) + d * y;
        }
    }
    return 0;
}

int ApplyTemporalWeighting(float* loudness, double outputRate, int count) {
    if (count <= 0)
        return 0;
    SeriesSet copies(2, count);
    if (!copies.ok())
        return kLoudnessAllocation;
    float* shortTerm = copies.get()[0];
    float* longTerm = copies.get()[1];
    SmoothInterpolated(loudness, shortTerm, 0.0035, outputRate, count);
    SmoothInterpolated(loudness, longTerm, 0.07, outputRate, count);
    for (int m = 0; m < count; ++m)
        loudness[m] = static_cast<float>(0.47 * shortTerm[m] + 0.53 * longTerm[m]);
    return 0;
}

float CalcSharpnessOfPattern(const float* pattern) {
    return static_cast<float>(PatternSharpness<double>(pattern));
}

int CalcTimeVaryingLoudnessCore(float* const* bandLevels, int steps, int diffuseField, int timeVarying,
                                float* loudness, float* const* pattern, double outputRate) {
    if (steps <= 0)
        return 0;
    SeriesSet ns(kCriticalBands, steps), lcb(kLowCriticalBands, steps), ti(kLowBands, steps);
    if (!ns.ok() || !lcb.ok() || !ti.ok())
        return kLoudnessAllocation;
    for (int m = 0; m < steps; ++m) {
        CorrectLowBandsAt(bandLevels, m, ti.get());
        CalcCriticalBandLevelsAt(ti.get(), m, lcb.get());
        CalcCoreLoudnessAt(bandLevels, lcb.get(), m, diffuseField, ns.get());
    }
    lcb.free();
    ti.free();
    for (int m = 0; m < steps; ++m)
        CorrectLowestCoreLoudnessAt(ns.get(), m);
    if (timeVarying)
        ApplyNonlinearDecay(ns.get(), outputRate, steps);
    for (int m = 0; m < steps; ++m)
        CalcSlopesAt(ns.get(), m, loudness, pattern);
    ns.free();
    if (timeVarying)
        return ApplyTemporalWeighting(loudness, outputRate, steps) < 0 ? kLoudnessAllocation : steps;
    return steps;
}

int CalcTimeVaryingLoudnessBlock(const CTimeVaryingLoudnessInput& input, int diffuseField, int timeVarying,
                                 double skipTime, float* loudness, float* const* pattern, int capacity,
                                 double outputRate, float* const* bandLevels) {
    if (input.rate != kLoudnessInputRate || !(outputRate > 0.0) || outputRate > input.rate)
        return kLoudnessRate;
    if (timeVarying != 0 && timeVarying != 1)
        return kLoudnessFlag;
    const int count = input.samples ? std::max(0, input.count) : 0;
    const int step = static_cast<int>(input.rate / outputRate);
    const int values = timeVarying ? count / step : 1;
    if (values > capacity)
        return kLoudnessCapacity;
    if (!timeVarying) {
        const double start = std::floor(input.rate * skipTime);
        if (!(start >= 0.0) || start >= count)
            return kLoudnessSkip;
    }
    const int levels = CalcBandLevelSeries(input.samples, count, timeVarying ? step : count, timeVarying,
                                           skipTime, bandLevels);
    if (levels < 0)
        return levels;
    return CalcTimeVaryingLoudnessCore(bandLevels, values, diffuseField, timeVarying, loudness, pattern,
                                       outputRate);
}
