#include "psychoacoustics/time_varying_loudness_core.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system/process_resources.h"
#include "psychoacoustics/core_loudness_decay.h"
#include "psychoacoustics/loudness_band_levels.h"
#include "psychoacoustics/loudness_steps.h"

namespace {

// Steps of the core computed, decayed and turned into pattern points at a time: the series of the
// steps stay in the cache, and no series of the signal's length is kept besides the results.
constexpr int kCoreChunk = 256;
constexpr size_t kLargeSeriesBytes = size_t(4) << 20;
// The pattern buffer's rows lie this far apart: a power of two would put all 240 in a few cache sets.
constexpr int kPointsStride = kCoreChunk + 16;

// From this many steps on, the band levels, the core loudness and the slopes run on three threads, each
// a piece behind the one before: the three take about as long as each other.
constexpr int kParallelSteps = 4 * kCoreChunk;
// Pieces of core loudness between the second thread and the third.
constexpr int kPiecesInFlight = 4;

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

private:
    std::vector<float*> m_arrays;
    bool m_ok;
};

// How far one thread has come; another waits on it.
class Progress {
public:
    // Wakes the waiter once grain more is done than before, or what it waits for.
    explicit Progress(int grain = 1) : m_grain(grain) {}
    void Publish(int done) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (done < m_done + m_grain && done < m_wanted)
                return;
            m_done = done;
        }
        m_changed.notify_one();
    }
    void WaitFor(int done) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wanted = done;
        m_changed.wait(lock, [&] { return m_done >= done; });
    }

private:
    const int m_grain;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_done = 0;
    int m_wanted = 0;
};

// The core loudness of the steps, a piece of kCoreChunk steps at a time, each piece with one value more
// (the first of the next piece, toward which the decay of its last value steps).
class CorePieces {
public:
    CorePieces(float* const* bandLevels, int steps, int diffuseField, int timeVarying, double outputRate)
        : m_bandLevels(bandLevels), m_steps(steps), m_diffuseField(diffuseField), m_timeVarying(timeVarying),
          m_lcb(kLowCriticalBands, kCoreChunk + 1), m_ti(kLowBands, kCoreChunk + 1), m_decay(outputRate) {}
    bool ok() const { return m_lcb.ok() && m_ti.ok(); }
    int count() const { return (m_steps + kCoreChunk - 1) / kCoreChunk; }
    int length(int piece) const { return std::min(kCoreChunk, m_steps - piece * kCoreChunk); }
    bool next(int piece) const { return (piece + 1) * kCoreChunk < m_steps; }
    // Piece p into the 21 series of ns, decayed when time-varying; pieces in order.
    void Run(int piece, float* const* ns) {
        const int start = piece * kCoreChunk, n = length(piece);
        float* levels[kLoudnessBands];
        for (int b = 0; b < kLoudnessBands; ++b)
            levels[b] = m_bandLevels[b] + start;
        for (int j = 0; j < n + (next(piece) ? 1 : 0); ++j) {
            CorrectLowBandsAt(levels, j, m_ti.get());
            CalcCriticalBandLevelsAt(m_ti.get(), j, m_lcb.get());
            CalcCoreLoudnessAt(levels, m_lcb.get(), j, m_diffuseField, ns);
            CorrectLowestCoreLoudnessAt(ns, j);
        }
        if (m_timeVarying)
            m_decay.Run(ns, n, next(piece));
    }

private:
    float* const* m_bandLevels;
    int m_steps, m_diffuseField, m_timeVarying;
    SeriesSet m_lcb, m_ti;
    CCoreLoudnessDecay m_decay;
};

// Loudness and pattern of a piece's steps from their core loudness. The pattern points go to a buffer
// first, then to each point's series in one run: written step by step they would touch 240 pages per step.
void SlopesOfPiece(float* const* ns, int start, int n, float* loudness, float* const* pattern,
                   std::vector<float>& points) {
    points.resize(static_cast<size_t>(kPatternPoints) * kPointsStride);
    for (int j = 0; j < n; ++j) {
        double core[kCriticalBands];
        for (int i = 0; i < kCriticalBands; ++i)
            core[i] = ns[i][j];
        int stored = 0;
        loudness[start + j] = static_cast<float>(LoudnessSlopes<double>(core, [&](int k, double v) {
            points[static_cast<size_t>(k) * kPointsStride + j] = static_cast<float>(v);
            stored = k + 1;
        }));
        // Points the slopes do not reach keep their values.
        for (int k = stored; k < kPatternPoints; ++k)
            points[static_cast<size_t>(k) * kPointsStride + j] = pattern[k][start + j];
    }
    for (int k = 0; k < kPatternPoints; ++k)
        std::copy(points.data() + static_cast<size_t>(k) * kPointsStride,
                  points.data() + static_cast<size_t>(k) * kPointsStride + n, pattern[k] + start);
}

// A first-order low-pass run at 24 times the rate of the series it smooths, toward each next value by
// linear interpolation.
class InterpolatedSmoother {
public:
    InterpolatedSmoother(double tau, double outputRate)
        : m_d(std::exp(-1.0 / (tau * outputRate * kDecaySubSteps))), m_g(1.0 - m_d) {}
    // The output at a value.
    float At(double a) {
        m_y = m_g * a + m_d * m_y;
        return static_cast<float>(m_y);
    }
    // The steps between a value and the next.
    void Toward(double a, double b) {
        for (int k = 1; k < kDecaySubSteps; ++k)
            m_y = m_g * (a + k * (b - a) / kDecaySubSteps) + m_d * m_y;
    }

private:
    double m_d, m_g, m_y = 0.0;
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
        // The series of a long signal (minutes of pattern points) are filled once, front to back.
        if (len * sizeof(float) >= kLargeSeriesBytes)
            AdviseLargePages(arrays[i], len * sizeof(float));
    }
    return 0;
}

void FreeFloatArrays(float** arrays, int n) {
    for (int i = 0; i < n; ++i) {
        std::free(arrays[i]);
        arrays[i] = nullptr;
    }
}

int CalcBandLevelSeries(const float* samples, int count, int step, int timeVarying, double skipTime,
                        float* const* bandLevels) {
    if (count <= 0 || step <= 0) {
        if (!timeVarying)
            return kLoudnessSkip;
        return 0;
    }
    if (timeVarying) {
        LoudnessBandLevels(samples, count, step, bandLevels);
        return 0;
    }
    const double start = std::floor(kLoudnessInputRate * skipTime);
    if (!(start >= 0.0) || start >= count)
        return kLoudnessSkip;
    double meanSquare[kLoudnessBands];
    LoudnessBandMeanSquares(samples, count, static_cast<int>(start), meanSquare);
    for (int band = 0; band < kLoudnessBands; ++band) {
        const float ms = static_cast<float>(meanSquare[band]);
        bandLevels[band][0] =
            static_cast<float>(10.0 * std::log10((static_cast<double>(ms) + 1e-12) * 2.5e9));
    }
    return 0;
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

void ApplyNonlinearDecay(float* const* series, double outputRate, int count) {
    CCoreLoudnessDecay(outputRate).Run(series, count, false);
}

int SmoothInterpolated(const float* input, float* output, double tau, double outputRate, int count) {
    InterpolatedSmoother smoother(tau, outputRate);
    for (int m = 0; m < count; ++m) {
        output[m] = smoother.At(input[m]);
        if (m + 1 < count)
            smoother.Toward(input[m], input[m + 1]);
    }
    return 0;
}

int ApplyTemporalWeighting(float* loudness, double outputRate, int count) {
    // In place: each value is read, and the next one toward which both smoothers step, before it is
    // replaced.
    InterpolatedSmoother shortTerm(0.0035, outputRate), longTerm(0.07, outputRate);
    for (int m = 0; m < count; ++m) {
        const double a = loudness[m];
        const float s = shortTerm.At(a), l = longTerm.At(a);
        if (m + 1 < count) {
            shortTerm.Toward(a, loudness[m + 1]);
            longTerm.Toward(a, loudness[m + 1]);
        }
        loudness[m] = static_cast<float>(0.47 * s + 0.53 * l);
    }
    return 0;
}

float CalcSharpnessOfPattern(const float* pattern) {
    return static_cast<float>(PatternSharpness<double>(pattern));
}

int CalcTimeVaryingLoudnessCore(float* const* bandLevels, int steps, int diffuseField, int timeVarying,
                                float* loudness, float* const* pattern, double outputRate,
                                const std::function<void(int)>& ready) {
    if (steps <= 0)
        return 0;
    CorePieces pieces(bandLevels, steps, diffuseField, timeVarying, outputRate);
    const int parallel = steps >= kParallelSteps ? kPiecesInFlight : 0;
    std::deque<SeriesSet> ns;
    for (int i = 0; i < std::max(1, parallel); ++i)
        ns.emplace_back(kCriticalBands, kCoreChunk + 1);
    for (const SeriesSet& set : ns)
        if (!set.ok())
            return kLoudnessAllocation;
    if (!pieces.ok())
        return kLoudnessAllocation;
    auto needed = [&](int p) { return p * kCoreChunk + pieces.length(p) + (pieces.next(p) ? 1 : 0); };
    std::vector<float> points;
    std::thread core;
    Progress made, taken;
    if (parallel) {
        try {
            core = std::thread([&] {
                for (int p = 0; p < pieces.count(); ++p) {
                    if (p >= parallel)
                        taken.WaitFor(p - parallel + 1);
                    if (ready)
                        ready(needed(p));
                    pieces.Run(p, ns[static_cast<size_t>(p % parallel)].get());
                    made.Publish(p + 1);
                }
            });
        } catch (const std::system_error&) {
        }
    }
    for (int p = 0; p < pieces.count(); ++p) {
        float* const* slot = ns[core.joinable() ? static_cast<size_t>(p % parallel) : 0].get();
        if (core.joinable()) {
            made.WaitFor(p + 1);
        } else {
            if (ready)
                ready(needed(p));
            pieces.Run(p, slot);
        }
        SlopesOfPiece(slot, p * kCoreChunk, pieces.length(p), loudness, pattern, points);
        taken.Publish(p + 1);
    }
    if (core.joinable())
        core.join();
    if (timeVarying)
        ApplyTemporalWeighting(loudness, outputRate, steps);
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
    // A long signal's band levels are made on a thread of their own while the core follows behind them.
    if (timeVarying && values >= kParallelSteps) {
        Progress progress(kCoreChunk);
        std::thread bands;
        try {
            bands = std::thread([&] {
                LoudnessBandLevels(input.samples, count, step, bandLevels,
                                   [&](int n) { progress.Publish(n); });
                progress.Publish(values);
            });
        } catch (const std::system_error&) {
        }
        if (bands.joinable()) {
            const int result =
                CalcTimeVaryingLoudnessCore(bandLevels, values, diffuseField, timeVarying, loudness, pattern,
                                            outputRate, [&](int n) { progress.WaitFor(n); });
            bands.join();
            return result;
        }
    }
    const int levels = CalcBandLevelSeries(input.samples, count, timeVarying ? step : count, timeVarying,
                                           skipTime, bandLevels);
    if (levels < 0)
        return levels;
    return CalcTimeVaryingLoudnessCore(bandLevels, values, diffuseField, timeVarying, loudness, pattern,
                                       outputRate);
}
