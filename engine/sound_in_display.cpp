// CSoundIn: the display post-processing of a published block, run by the work thread under the
// display lock.
#include <algorithm>
#include <cmath>

#include "dsp/fft.h"
#include "dsp/fractional_octave.h"
#include "dsp/harmonics.h"
#include "dsp/spectrum_points.h"
#include "engine/sound_in.h"
#include "settings/ref_curve.h"

namespace {

constexpr int kLoudnessBands = 30;
// Nominal third-octave centres in Hz. ComputeLoudness derives its band edges from them and hands
// the levels to the loudness model in this order.
constexpr float kLoudnessCentres[kLoudnessBands] = {
    25,  31.5f, 40,   50,   63,   80,   100,  125,  160,  200,  250,  315,   400,   500,   630,
    800, 1000,  1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// One histogram bin scaled by its count; 0 beyond the bins or without a count.
float HistogramPoint(const std::vector<int>& bins, int count, int k) {
    if (k >= static_cast<int>(bins.size()) || count == 0)
        return 0.0f;
    return static_cast<float>(bins[static_cast<size_t>(k)]) / static_cast<float>(count);
}

// The reference curve on the display's D bins for the sample rate; false when the curve has nothing to
// give (no points, or equally spaced points without a spacing).
bool BuildRefCurveCache(CRefCurve& curve, int D, double fs) {
    // The stored count can be larger than the vector, so the smaller of the two decides how many
    // points are read.
    const int count = std::min<long long>(curve.count, static_cast<long long>(curve.y.size()));
    if (count < 1)
        return false;
    if (static_cast<int>(curve.cache.size()) < D)
        curve.cache.resize(static_cast<size_t>(D));
    float* cache = curve.cache.data();
    if (curve.pointMode() != 1) {
        // Integer division: a rate of 24000 with 1000 points gives 24, while more points than the
        // rate gives 0. The curve is then refused, and the caller skips it.
        const int spacing = static_cast<int>(curve.rate) / count;
        if (spacing == 0)
            return false;
        ResampleLinear(curve.y.data(), static_cast<float>(spacing), count, cache, static_cast<float>(fs / D),
                       D);
    } else {
        const int pairs = std::min<long long>(count, static_cast<long long>(curve.x.size()));
        if (pairs < 1)
            return false;
        const float* x = curve.x.data();
        const float* y = curve.y.data();
        int j = 0;
        for (int k = 0; k < D; ++k) {
            // The D bins cover 0 to half the sample rate: at 44100 Hz with D = 256, bin 10 lies at
            // 861.3 Hz.
            const double f = k * fs / D / 2;
            double v;
            if (f <= x[0]) {
                v = y[0];
            } else if (f >= x[pairs - 1]) {
                v = y[pairs - 1];
            } else {
                // The frequency rises with k, so j moves forward only and one pass over the points
                // is enough. This needs x in ascending order. The bound keeps j + 1 on a valid
                // point.
                while (j + 1 < pairs - 1 && x[j + 1] <= f)
                    ++j;
                const double span = static_cast<double>(x[j + 1]) - x[j];
                // Linear in frequency: between (100 Hz, 0) and (1000 Hz, 6), 550 Hz gives 3. When
                // the dB flag is set, the conversion below follows the interpolation, so 3 dB
                // becomes a power factor of 1.995.
                v = span > 0.0 ? y[j] + (f - x[j]) / span * (y[j + 1] - y[j]) : y[j + 1];
            }
            if (curve.dBFlag() == 1)
                v = std::pow(10.0, v / 10.0);
            cache[k] = static_cast<float>(v);
        }
    }
    // The key is stored after the cache has been filled, so a curve refused above does not count
    // as cached for this size and rate.
    curve.cacheBins = D;
    curve.cacheRate = fs;
    return true;
}

} // namespace

// Changes the display in place, with channel c starting at c * D, and returns early if the
// channels do not fit the buffer. The steps depend on their order: each works on the output of
// those before it, and the long-term average is taken before smoothing so that it collects
// unsmoothed values.
void CSoundIn::ComputeDisplayResults() {
    float* display = m_pDisplayBuffer[0];
    const int D = m_nHalfFFT;
    const int channels = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    if (!display || D < 1 || static_cast<long long>(channels) * D > m_nDisplayBufferSize)
        return;
    const double fs = static_cast<double>(m_nSampleRate);
    const int mode = GetMeasureMode();
    const bool standard = IsStandardMode() != FALSE;
    auto channel = [&](int c) { return display + static_cast<long long>(c) * D; };

    // 1. Histogram views of the pulse analysers.
    if (m_PulseHistogram[0].m_bEnabled)
        for (int c = 0; c < std::min(channels, 2); ++c) {
            // The enable switch of histogram 0 governs both channels, but each channel follows its
            // own display kind; an unknown kind leaves the bins as they are.
            const CPulseHistogram& h = m_PulseHistogram[c];
            float* x = channel(c);
            for (int k = 0; k < D; ++k) {
                switch (h.m_nDisplayKind) {
                case 1:
                    x[k] = HistogramPoint(h.m_DistanceHistogram, h.m_nDistanceCount, k);
                    break;
                case 2:
                    x[k] = HistogramPoint(h.m_LengthHistogram, h.m_nLengthCount, k);
                    break;
                case 3:
                    x[k] = k < std::min(h.m_nWorkCount, static_cast<int>(h.m_Work.size()))
                               ? h.m_Work[static_cast<size_t>(k)]
                               : 0.0f;
                    break;
                default:
                    break;
                }
            }
        }

    // 2. Two-channel operations, corrections and reference curves.
    if (standard) {
        // Runs before the corrections, so these act on the combined result in channel 0.
        CombineDisplayChannels(display, D, D);

        const int count = m_nCorrectionCount;
        const int spacing = count > 0 ? m_nCorrectionSpan / count : 0;
        if (m_bFrequencyCorrection && m_pCorrectionCurve && count >= 1 && spacing != 0) {
            // The cache depends on bin count and sample rate alone. Code that swaps the correction
            // curve must also reset one of these two keys, or the old curve stays in use.
            if (m_nCorrectionCacheBins != D || m_dCorrectionCacheRate != fs) {
                if (static_cast<int>(m_CorrectionCache.size()) < D)
                    m_CorrectionCache.resize(static_cast<size_t>(D));
                ResampleLinear(m_pCorrectionCurve, static_cast<float>(spacing), count,
                               m_CorrectionCache.data(),
                               static_cast<float>(static_cast<int>(m_nSampleRate) / D), D);
                m_nCorrectionCacheBins = D;
                m_dCorrectionCacheRate = fs;
            }
            // Points the curve does not reach (0 beyond its span) or gives no positive value for stay
            // uncorrected instead of turning infinite.
            float* x = channel(0);
            for (int k = 0; k < D; ++k) {
                const float c = m_CorrectionCache[static_cast<size_t>(k)];
                if (c > 0.0f && std::isfinite(c))
                    x[k] /= c;
            }
        }

        for (int e = 0; e < channels; ++e)
            for (CRefCurve* curve : m_pRefCurve) {
                // Several curves can act on one channel, in array order: factors multiply, while a
                // replacing curve discards what the ones before it did.
                if (!curve || !curve->enabled() || (curve->channel() != e && !curve->allChannels()))
                    continue;
                if ((curve->cacheRate != fs || curve->cacheBins != D ||
                     static_cast<int>(curve->cache.size()) < D) &&
                    !BuildRefCurveCache(*curve, D, fs))
                    continue;
                float* x = channel(e);
                const float* r = curve->cache.data();
                if (curve->replace())
                    std::copy(r, r + D, x);
                else
                    for (int k = 0; k < D; ++k)
                        x[k] *= r[k];
            }
    }

    // 3. Vibration amplitudes instead of powers.
    if (m_bVibration && !m_bVibrationAmplitude)
        for (long long i = 0; i < static_cast<long long>(channels) * D; ++i)
            display[i] = std::sqrt(display[i]);

    // 4. Running sums or differences over the bins.
    if (m_nCurveConversion == 1 || m_nCurveConversion == 2)
        for (int c = 0; c < channels; ++c) {
            float* x = channel(c);
            if (m_nCurveConversion == 1) {
                for (int k = 1; k < D; ++k)
                    x[k] += x[k - 1];
            } else {
                // Runs downwards so that x[k - 1] is still unchanged when it is subtracted: 1, 3,
                // 6 becomes 1, 2, 3, the reverse of the running sum above.
                for (int k = D - 1; k >= 1; --k)
                    x[k] -= x[k - 1];
            }
        }

    // 5. Reverberation times.
    if (mode == MEASURE_REVERB)
        EvaluateDecay();

    // 6. Impedance scale.
    if (mode == MEASURE_IMPEDANCE) {
        const float factor = static_cast<float>(m_dMode5Factor);
        float* x = channel(0);
        for (int k = 0; k < D; ++k)
            x[k] *= factor;
    }

    // 7. Spectrum weighting; the voice range profile of channel 0.
    if (standard) {
        // The weighting table is used only if it was built for this number of bins; otherwise the
        // spectrum stays unweighted.
        if (m_nWeightType && m_SpectralWeighting.m_nBins == D)
            for (int c = 0; c < channels; ++c)
                m_SpectralWeighting.apply(channel(c));
        // Buffer 1 is passed to the tone analysis and must be at least fft_size long, hence the
        // test.
        if (m_pFFTBuffer[1] && fft_size <= m_nFFTBufferLength)
            m_ToneAnalyzer.Analyse(channel(0), D, fs, m_pFFTBuffer[1], fft_size);
    }

    // 8. Loudness.
    if (m_bLoudness && standard)
        for (int c = 0; c < channels; ++c)
            m_fLoudness[c] = ComputeLoudness(channel(c), D, m_fSpecificLoudness[c], fs);

    // 9. Long-term average.
    const size_t points = static_cast<size_t>(channels) * D;
    if (m_bLongTermAverage) {
        if (m_LongTermAverage.size() < points)
            m_LongTermAverage.resize(points);
        if (m_LongTermSmoothed.size() < points)
            m_LongTermSmoothed.resize(points);
        // Running mean without a stored sum: with n = 3, an average of 4 and a new value of 10
        // give (2 * 4 + 10) / 3 = 6. For n = 1 the old finite value is multiplied by 0, so setting
        // m_nLongTermBlocks to 0 restarts the average without clearing the vector.
        const int n = ++m_nLongTermBlocks;
        const float keep = static_cast<float>(n - 1);
        for (size_t i = 0; i < points; ++i)
            m_LongTermAverage[i] = (keep * m_LongTermAverage[i] + display[i]) / n;
        for (int c = 0; c < channels; ++c) {
            // The smoothed curve goes to a second vector, so the average that the next block
            // continues from stays unsmoothed.
            const float* a = m_LongTermAverage.data() + static_cast<size_t>(c) * D;
            float* s = m_LongTermSmoothed.data() + static_cast<size_t>(c) * D;
            if (m_bSmoothing)
                SmoothOctaveBins(a, s, D, m_dSmoothingOctaves);
            else
                std::copy(a, a + D, s);
        }
    }

    // 10. Fractional-octave smoothing.
    if (m_bSmoothing) {
        if (static_cast<int>(m_SmoothScratch.size()) < D)
            m_SmoothScratch.resize(static_cast<size_t>(D));
        for (int c = 0; c < channels; ++c) {
            float* x = channel(c);
            // Smoothing writes to a scratch buffer first, so its input bins stay intact until the
            // whole channel is done.
            SmoothOctaveBins(x, m_SmoothScratch.data(), D, m_dSmoothingOctaves);
            std::copy(m_SmoothScratch.data(), m_SmoothScratch.data() + D, x);
        }
    }
}

// Combines the first two channels into channel 0 and leaves channel 1 as it was; hum removal and
// phase unwrapping then run on each channel. The stride is the distance between channels in floats
// and may differ from the number of bins D.
void CSoundIn::CombineDisplayChannels(float* display, int stride, int D) {
    if (!display || D < 1)
        return;
    const int channels = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    const int mode = GetMeasureMode();
    if (channels > 1 && m_nDualFreqOp >= 1 && m_nDualFreqOp <= 7) {
        float* X = display;
        const float* Y = display + stride;
        double meanX = 0.0, meanY = 0.0;
        // Operation 6 compares shapes, so it needs the mean of both channels before the loop
        // starts to overwrite X.
        if (m_nDualFreqOp == 6) {
            for (int k = 0; k < D; ++k) {
                meanX += X[k];
                meanY += Y[k];
            }
            meanX /= D;
            meanY /= D;
        }
        for (int k = 0; k < D; ++k) {
            const float x = X[k], y = Y[k];
            switch (m_nDualFreqOp) {
            case 1:
                X[k] = x + y;
                break;
            case 2:
                X[k] = x - y;
                break;
            case 3:
                X[k] = x * y;
                break;
            case 4:
                X[k] = x / y;
                break;
            case 5:
                // In impedance mode the root turns a power ratio into a ratio of magnitudes: y = 4
                // and x = 1 give 2.
                X[k] = mode == MEASURE_IMPEDANCE ? std::sqrt(y / x) : y / x;
                break;
            case 6: {
                // A zero mean or a point without energy in both channels has no shape to compare.
                const double a = meanX != 0.0 ? x / meanX : 0.0;
                const double b = meanY != 0.0 ? y / meanY : 0.0;
                double r = 0.0;
                if (meanX != 0.0 && meanY != 0.0 && (a != 0.0 || b != 0.0))
                    r = b != 0.0 ? a / b : 0.0;
                // Folds the ratio to at most 1, so the direction does not matter: a = 2 with b =
                // 0.5 gives 4 and then 0.25, the same as a = 0.5 with b = 2.
                X[k] = static_cast<float>(r > 1.0 ? 1.0 / r : r);
                break;
            }
            case 7:
                // Geometric mean: 4 and 9 give 6.
                X[k] = std::sqrt(x * y);
                break;
            default:
                break;
            }
        }
    }

    const double fs = static_cast<double>(m_nSampleRate);
    if (m_bHumRemoval)
        for (int c = 0; c < channels; ++c)
            RemoveHumLines(display + static_cast<long long>(c) * stride, D, fs, m_dHumFundamental,
                           m_dHumUpperFrequency);

    // While m_bSweep is set, the sweep sub-mode decides alone; otherwise the FFT sub-mode does,
    // except in scope mode.
    const bool phase = m_bSweep ? m_nSweepSubMode == 1 : (m_nFFTSubMode == 1 && mode != MEASURE_SCOPE);
    if (phase && m_bUnwrapPhase && fs > 0.0) {
        const int half = fft_size / 2;
        // Converts the start frequency to a bin and limits it to 1 up to half: with fft_size = 512
        // at 44100 Hz, 1000 Hz gives 11.6, cut to 11.
        const int k0 = std::min(std::max(static_cast<int>(fft_size / fs * m_nUnwrapStartFrequency), 1), half);
        for (int c = 0; c < channels; ++c) {
            float* p = display + static_cast<long long>(c) * stride;
            UnwrapPhaseDegrees(p, D, k0);
            // A single channel is shifted so that its start bin reads 0 degrees. With several
            // channels the offsets stay, since separate shifts would destroy the phase between
            // them. As k0 can equal half the FFT size, it is tested against D before it is used as
            // an index.
            if (channels == 1 && k0 < D) {
                // Read before the loop, because the loop sets p[k0] itself to 0 on the way.
                const float reference = p[k0];
                for (int k = 0; k < D; ++k)
                    p[k] -= reference;
            }
        }
    }
}

// Adds up the power in 30 third-octave bands, converts the sums to dB and lets the loudness model
// turn them into one value. If specific is given, it must have room for kSpecificPoints floats.
float CSoundIn::ComputeLoudness(const float* display, int D, float* specific, double sampleRate) {
    float lower[kLoudnessBands], upper[kLoudnessBands], power[kLoudnessBands], levels[kLoudnessBands];
    // A sixth of an octave to either side, a factor of 1.1225: the 1000 Hz band runs from 891 to
    // 1122 Hz. As the centres are rounded, neighbours do not meet exactly; the 1250 Hz band ends
    // at 1403 Hz and the next begins at 1425 Hz.
    const float edge = static_cast<float>(std::pow(2.0, 1.0 / 6.0));
    for (int i = 0; i < kLoudnessBands; ++i) {
        lower[i] = kLoudnessCentres[i] / edge;
        upper[i] = kLoudnessCentres[i] * edge;
    }
    BandPowerSums(display, D, lower, upper, power, kLoudnessBands, sampleRate);
    // An empty band stays a finite level far below hearing.
    for (int i = 0; i < kLoudnessBands; ++i)
        levels[i] = power[i] > 0.0f ? 10.0f * std::log10(power[i]) : -200.0f;
    // Without a model the specific curve is zeroed too, so that no values from an earlier block
    // remain beside the result 0.
    if (!m_pLoudnessModel) {
        if (specific)
            std::fill(specific, specific + CEngineLoudnessModel::kSpecificPoints, 0.0f);
        return 0.0f;
    }
    // Takes the specific loudness when the caller passes null and wants just the total.
    float pattern[CEngineLoudnessModel::kSpecificPoints] = {};
    const float total = m_pLoudnessModel->ComputeLoudnessISO532B(levels, specific ? specific : pattern);
    return total;
}
