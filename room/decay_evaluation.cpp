#include "room/decay_evaluation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/interpolation.h"
#include "dsp/band_filters.h"
#include "dsp/float_array_stats.h"
#include "dsp/iir_filter.h"
#include "room/reverb_results.h"

namespace {

constexpr float kCurveFloor = 1e-12f;
constexpr int kMaxFitPoints = 256;

double SumOfSquares(const float* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; i++)
        s += static_cast<double>(x[i]) * x[i];
    return s;
}

void SetupBandFilter(CIIRfilter& f, double fs, double fLow, double fHigh) {
    f.setEnable(1);
    f.m_frequencyLow = fLow;
    f.m_frequencyHigh = fHigh;
    f.m_order = 4;
    f.m_bandStop = 0;
    f.m_prototype = 1;
    f.m_cascade = 0;
    f.m_sampleRate = fs;
}

// A sample count from a time that may be huge or not finite: clamped before the conversion.
int ClampedCount(double v, int lo, int hi) {
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

} // namespace

void SchroederIntegrate(const float* src, float* dst, int count, int limit) {
    if (count <= 0)
        return;
    if (limit <= 0 || limit > count)
        limit = count;
    const double total = SumOfSquares(src, limit);
    const double inverse = total > 0.0 ? 1.0 / total : 0.0;
    // The running sum stays in double all the way, so the deep tail keeps its resolution.
    double running = 0.0;
    for (int i = 0; i < count; i++) {
        if (i < limit)
            running += static_cast<double>(src[i]) * src[i];
        // The curve holds nothing below -120 dB, so it falls monotonically to its floor.
        const double share = (total - running) * inverse;
        dst[i] = share > kCurveFloor ? static_cast<float>(share) : kCurveFloor;
    }
}

void MovingMeanSquare(const float* src, float* dst, int count, int window) {
    if (count <= 0 || window <= 0)
        return;
    window = std::min(window, count);
    double sum = SumOfSquares(src, window);
    for (int j = 0; j < count; j++) {
        const int n = std::min(window, count - j);
        const float first = src[j]; // dst may be src: read before writing
        dst[j] = static_cast<float>(std::max(sum, 0.0) / n);
        sum -= static_cast<double>(first) * first;
        if (j + window < count)
            sum += static_cast<double>(src[j + window]) * src[j + window];
    }
}

void ComputeDecayCurve(const float* src, float* dst, int count, int method, double fs, int limit) {
    if (method == 0) {
        SchroederIntegrate(src, dst, count, limit);
    } else if (method == 1) {
        MovingMeanSquare(src, dst, count, 4096);
        const int head = ClampedCount(0.2 * fs, 1, count);
        const double mean = FloatArrayMean(dst, head);
        if (mean > 0.0)
            ScaleFloatArray(dst, count, 1.0 / mean);
    }
}

int BlockRms(const float* src, float* dst, int count, int blockLength) {
    if (blockLength <= 0 || count <= 0)
        return 0;
    const int blocks = count / blockLength;
    for (int i = 0; i < blocks; i++)
        dst[i] = static_cast<float>(std::sqrt(SumOfSquares(src + i * blockLength, blockLength)) / blocks);
    return blocks;
}

void AnalyzeClarity(const float* values, int count, double fs, CReverb_results& record) {
    if (count <= 0 || !(fs > 0.0))
        return;
    const double energy = SumOfSquares(values, count);
    int peak = 0;
    FloatArrayAbsMax(values, count, &peak);

    int end = count;
    while (end >= peak + 1 && end > 0 && values[end - 1] == 0.0f)
        end--;
    const int len1ms = ClampedCount(fs / 1000.0, 1, count);
    const int len10ms = ClampedCount(10.0 * fs / 1000.0, 0, count);

    int start = peak;
    if (len10ms > 0 && len10ms < end) {
        const double noise = std::sqrt(SumOfSquares(values + end - len10ms, len10ms) / len10ms);
        const double threshold = 10.0 * noise;
        // Walk back from the peak while the millisecond before the onset (or what exists of it near the
        // start of the array) is still at least 20 dB above the noise. The window's energy is summed
        // anew at each step: a running sum keeps a rounding residue of the loud samples it dropped,
        // which a response with a clean tail (a threshold near 0) takes for sound in leading silence.
        auto above = [&](int at) {
            const int n = std::min(len1ms, at);
            return n > 0 && std::sqrt(SumOfSquares(values + at - n, n) / n) >= threshold;
        };
        while (start >= 1 && above(start))
            start--;
    }

    double s = 0.0, w = 0.0;
    for (int k = start; k < end; k++) {
        const double e = static_cast<double>(values[k]) * values[k];
        s += e;
        w += (k - start) * e / fs;
    }
    if (s > 0.0)
        record.centreTime = w / s;

    const int len50 = ClampedCount(0.05 * fs, 0, count);
    const int len80 = ClampedCount(0.08 * fs, 0, count);
    const int len30 = ClampedCount(0.03 * fs, 0, count);
    if (start + len80 >= count)
        return;
    const double e50 = SumOfSquares(values + start, len50);
    const double e80 = SumOfSquares(values + start, len80);
    const double e30 = SumOfSquares(values + start, len30);
    record.C50 = e50 / (energy - e50);
    record.C80 = e80 / (energy - e80);
    record.D50 = e50 / energy;
    record.D80 = e80 / energy;
    record.C30 = e30 / (energy - e30);
}

void BandFilterFloatArray(float* p, int count, double fs, double fLow, double fHigh) {
    if (!(fLow > 0.0 || fHigh < fs / 2.0))
        return;
    CIIRfilter filter;
    SetupBandFilter(filter, fs, fLow, fHigh);
    filter.process(p, count);
}

double FitDecayTime(const float* decay, int length, double fs, double startDb, double endDb, int points,
                    double* xiOut, double* interceptOut) {
    if (interceptOut)
        *interceptOut = 0.0;
    points = std::clamp(points, 2, kMaxFitPoints);
    const double a = std::pow(10.0, startDb / 10.0), b = std::pow(10.0, endDb / 10.0);
    int start = -1, end = -1;
    for (int i = length - 1; i >= 1 && (start < 0 || end < 0); i--) {
        if (start < 0 && decay[i] >= a)
            start = i;
        if (end < 0 && decay[i] >= b)
            end = i;
    }
    if (start < 0 || end <= start)
        return 0.0;
    const int step = (end - start) / (points - 1);
    if (step == 0)
        return 0.0;
    float x[kMaxFitPoints], y[kMaxFitPoints];
    for (int s = 0; s < points; s++) {
        const int k = start + s * step;
        x[s] = static_cast<float>(k / fs);
        y[s] = static_cast<float>(10.0 * std::log10(decay[k]));
    }
    double slope = 0.0, intercept = 0.0, xi = 0.0;
    LinearRegression(points, x, y, &slope, &intercept, &xi);
    if (!std::isfinite(slope))
        return 0.0;
    if (xiOut)
        *xiOut = xi;
    if (interceptOut)
        *interceptOut = intercept;
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

void AnalyzeBandsToRecord(const float* p, int count, double fs, CReverb_results& record, double userStart,
                          double userEnd, int points, int method) {
    record.Clear();
    if (count <= 0)
        return;
    AnalyzeClarity(p, count, fs, record);
    std::vector<float> curve(p, p + count);
    ComputeDecayCurve(curve.data(), curve.data(), count, method, fs, 0);
    double* xi = &record.nonlinearity;
    double* ic = &record.intercept;
    record.EDT = FitDecayTime(curve.data(), count, fs, -0.1, -10.1, points, xi, ic);
    record.T20 = FitDecayTime(curve.data(), count, fs, -5.0, -25.0, points, xi, ic);
    record.T30 = FitDecayTime(curve.data(), count, fs, -5.0, -35.0, points, xi, ic);
    record.RT60 = FitDecayTime(curve.data(), count, fs, userStart, userEnd, points, xi, ic);
}

void AnalyzeBandFilteredToRecord(const float* src, int count, double fs, CReverb_results& record, double fLow,
                                 double fHigh, double userStart, double userEnd, int points, int method) {
    if (count <= 0) {
        record.Clear();
        return;
    }
    std::vector<float> copy(src, src + count);
    CIIRfilter filter;
    SetupBandFilter(filter, fs, fLow, fHigh);
    filter.process(copy.data(), count);
    AnalyzeBandsToRecord(copy.data(), count, fs, record, userStart, userEnd, points, method);
}

double AnalyzeFilteredCopy(const float* src, int count, double fs, double startDb, double endDb, int points,
                           double* xiOut, double* interceptOut, double fLow, double fHigh) {
    if (count <= 0) {
        if (interceptOut)
            *interceptOut = 0.0;
        return 0.0;
    }
    std::vector<float> copy(src, src + count);
    if (fLow > 0.0)
        BandFilterFloatArray(copy.data(), count, fs, fLow, fHigh);
    SchroederIntegrate(copy.data(), copy.data(), count, 0);
    return FitDecayTime(copy.data(), count, fs, startDb, endDb, points, xiOut, interceptOut);
}

namespace {

// The fixed-table filter of the kind, or null for another band selector.
CBandFilterBase* MakeFixedFilter(int bandsPerOctave, COctaveBandFilter& octave,
                                 CThirdOctaveBandFilter& third) {
    if (bandsPerOctave == 1)
        return &octave;
    if (bandsPerOctave == 3)
        return &third;
    return nullptr;
}

} // namespace

void FilterFixedBand(float* p, int count, double fs, double fCentre, int bandsPerOctave) {
    COctaveBandFilter octave;
    CThirdOctaveBandFilter third;
    CBandFilterBase* filter = MakeFixedFilter(bandsPerOctave, octave, third);
    if (!filter)
        return;
    for (int b = 0; b < filter->m_bandCount; b++) {
        if (filter->m_centres[b] >= fCentre) {
            filter->m_band = b;
            filter->m_sampleRate = static_cast<int>(fs);
            filter->process(p, count);
            return;
        }
    }
}

int BandAnalysis(const float* src, int length, double fs, double userStart, double userEnd, int points,
                 int bandsPerOctave, double fMin, double fMax, CReverb_results& record, int method,
                 int truncate) {
    COctaveBandFilter octave;
    CThirdOctaveBandFilter third;
    CBandFilterBase* filter = MakeFixedFilter(bandsPerOctave, octave, third);
    if (!filter || length <= 0 || !(fs > 0.0))
        return 0;
    const bool thirds = bandsPerOctave == 3;

    const double halfBand = fs / 2.0 * std::pow(2.0, 1.0 / (2.0 * bandsPerOctave));
    double lower = 50.0;
    double upper = halfBand > 11000.0 ? 11000.0 : halfBand;
    if (fMin > 0.0)
        lower = fMin;
    if (fMax > 0.0)
        upper = std::min(fMax, halfBand);
    if (!(lower < upper))
        lower = 50.0;

    const int capacity = thirds ? CReverb_results::kThirdOctaveCapacity : CReverb_results::kOctaveCapacity;
    float* centres = thirds ? record.oct3Fcenter : record.octFcenter;
    float* userTime = thirds ? record.oct3RT60 : record.octRT60;
    float* userXi = thirds ? record.oct3Nonlinearity : record.octNonlinearity;
    float* userIntercept = thirds ? record.oct3Intercept : record.octIntercept;
    float* edt = thirds ? record.oct3EDT : record.octEDT;
    float* t20 = thirds ? record.oct3T20 : record.octT20;
    float* t30 = thirds ? record.oct3T30 : record.octT30;

    std::vector<int> filterBand;
    centres[0] = 0.0f;
    for (int b = 0; b < filter->m_bandCount && static_cast<int>(filterBand.size()) < capacity; b++) {
        const double fc = filter->m_centres[b];
        if (fc > upper)
            break;
        if (fc > lower) {
            centres[filterBand.size()] = static_cast<float>(fc);
            filterBand.push_back(b);
        }
    }
    const int bands = static_cast<int>(filterBand.size());

    std::vector<float> work(length), scratch(length);
    const int rate = ClampedCount(fs, 0, 100000000);
    for (int i = bands - 1; i >= (bands > 0 ? 0 : -1); i--) {
        std::copy(src, src + length, work.begin());
        if (i >= 0) {
            filter->m_band = filterBand[i];
            filter->m_sampleRate = rate;
            filter->process(work.data(), length);
            if (!filter->isFiltering()) {
                // No filter at this rate (or the band reaches half the rate): a wideband number must not
                // appear under the band's name, so the band has no usable range.
                edt[i] = t20[i] = t30[i] = 0.0f;
                userTime[i] = userXi[i] = userIntercept[i] = 0.0f;
                if (thirds)
                    record.oct3C50[i] = record.oct3D80[i] = 0.0f;
                continue;
            }
            if (thirds) {
                CReverb_results clarity;
                AnalyzeClarity(work.data(), length, fs, clarity);
                record.oct3C50[i] = static_cast<float>(clarity.C50);
                record.oct3D80[i] = static_cast<float>(clarity.D80);
            }
        }
        int limit = length;
        if (truncate > 0 && method == 0) {
            std::copy(work.begin(), work.end(), scratch.begin());
            int peak = 0;
            FloatArrayAbsMax(scratch.data(), length, &peak);
            SchroederIntegrate(scratch.data(), scratch.data(), length, 0);
            const double t15 =
                FitDecayTime(scratch.data(), length, fs, -5.0, -15.0, points, nullptr, nullptr);
            limit = ClampedCount(peak + 0.7 * t15 * fs, 1, length);
        }
        ComputeDecayCurve(work.data(), work.data(), limit, method, fs, 0);
        const int slot = i >= 0 ? i : 0;
        if (i >= 0) {
            edt[i] = static_cast<float>(
                FitDecayTime(work.data(), limit, fs, -0.1, -10.1, points, nullptr, nullptr));
            t20[i] = static_cast<float>(
                FitDecayTime(work.data(), limit, fs, -5.0, -25.0, points, nullptr, nullptr));
            t30[i] = static_cast<float>(
                FitDecayTime(work.data(), limit, fs, -5.0, -35.0, points, nullptr, nullptr));
        }
        double xi = 0.0, intercept = 0.0;
        userTime[slot] = static_cast<float>(
            FitDecayTime(work.data(), limit, fs, userStart, userEnd, points, &xi, &intercept));
        userXi[slot] = static_cast<float>(xi);
        userIntercept[slot] = static_cast<float>(intercept);
    }
    return bands;
}
