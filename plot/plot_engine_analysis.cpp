// The measurements of a drawn curve: extremes, sums, the interpolated peak, harmonic distortion and the
// intermodulation products of two tones.
#include <algorithm>
#include <cmath>

#include "common/numeric_helpers.h"
#include "dsp/harmonics.h"
#include "plot/plot_engine.h"

// The order is the sum of the coefficients' sizes in GetProductFrequency for the same index: j = 8
// is 2a - b, so 2 + 1 = 3. The limits here and the cases there must change together. Indexes above
// 39 give 6, for which no frequency is defined.
int CPlotEngine::GetProductOrder(int j) {
    if (j <= 1)
        return 1;
    if (j <= 6)
        return 2;
    if (j <= 14)
        return 3;
    if (j <= 25)
        return 4;
    if (j <= 39)
        return 5;
    return 6;
}

// Difference products are listed with both signs, because either tone may be the higher one. With
// a = 1000 and b = 1200, case 3 gives -200 and case 4 gives 200; AnalyseCurve skips the negative
// one. The 0.0 of an unknown index falls on bin 0 and is skipped there too.
double CPlotEngine::GetProductFrequency(int j, double a, double b) {
    switch (j) {
    case 0:
        return a;
    case 1:
        return b;
    case 2:
        return a + b;
    case 3:
        return a - b;
    case 4:
        return b - a;
    case 5:
        return 2 * a;
    case 6:
        return 2 * b;
    case 7:
        return b + 2 * a;
    case 8:
        return 2 * a - b;
    case 9:
        return b - 2 * a;
    case 10:
        return a + 2 * b;
    case 11:
        return a - 2 * b;
    case 12:
        return 2 * b - a;
    case 13:
        return 3 * a;
    case 14:
        return 3 * b;
    case 15:
        return b + 3 * a;
    case 16:
        return 3 * a - b;
    case 17:
        return b - 3 * a;
    case 18:
        return a + 3 * b;
    case 19:
        return a - 3 * b;
    case 20:
        return 3 * b - a;
    case 21:
        return 2 * (a + b);
    case 22:
        return 2 * a - 2 * b;
    case 23:
        return 2 * b - 2 * a;
    case 24:
        return 4 * a;
    case 25:
        return 4 * b;
    case 26:
        return b + 4 * a;
    case 27:
        return 4 * a - b;
    case 28:
        return b - 4 * a;
    case 29:
        return a + 4 * b;
    case 30:
        return a - 4 * b;
    case 31:
        return 4 * b - a;
    case 32:
        return 2 * b + 3 * a;
    case 33:
        return 3 * a - 2 * b;
    case 34:
        return 2 * b - 3 * a;
    case 35:
        return 3 * b + 2 * a;
    case 36:
        return 2 * a - 3 * b;
    case 37:
        return 3 * b - 2 * a;
    case 38:
        return 5 * a;
    case 39:
        return 5 * b;
    default:
        return 0.0;
    }
}

// Fills the curve's result block in one of two ways: band values of a channel are taken as levels
// already scaled, any other curve as linear power samples that are scaled only at the end. Without
// data it returns before touching the block, so earlier results stay; with data but no points the
// block holds the start values set below.
void CPlotEngine::AnalyseCurve(int curve) {
    if (curve < 0 || curve >= PLOT_MAX_CHANNELS)
        return;
    const float* data = GetCurveData(curve);
    if (!data)
        return;
    CPlotCurveResult& r = m_results[curve];
    r.m_maximum = r.m_peak = r.m_minimum = -1.0e30;
    r.m_thd = r.m_imd = r.m_peakAmplitude = r.m_thdN = -1.0;
    r.m_rawMaximum = -1.0e39;
    r.m_peakX = r.m_minimumX = r.m_total = r.m_sum = r.m_sumSquares = 0.0;
    r.m_reserved = r.m_productPowerSum = 0.0;
    const int points = AvailablePoints(data);
    const double xs = m_xSpacing;

    if (GetChannelOfCurve(curve) >= 0 && m_bandDisplayMode) {
        int best = -1;
        double largest = 0;
        for (int i = 0; i < points; ++i) {
            const double v = GetScaledCurveValue(curve, i);
            // The first band is taken whatever its value, so a chart whose levels are all below
            // zero still finds its maximum. This search covers all bands, while the total below
            // covers only the visible ones.
            if (best < 0 || v > largest) {
                largest = v;
                best = i;
            }
        }
        if (best >= 0) {
            r.m_maximum = r.m_peak = r.m_rawMaximum = largest;
            r.m_peakX = GetXValue(best);
        }
        int first, last;
        GetVisibleRangeOrNone(&first, &last);
        if (first < 0 || last < first)
            return;
        double energy = 0;
        // Levels can't be added directly, so each goes back to a power first: two bands of 60 dB
        // give 10 * log10(2,000,000) = 63 dB. Here the last visible band is included.
        for (int i = first; i <= last && i < points; ++i)
            energy += std::pow(10.0, 0.1 * GetScaledCurveValue(curve, i));
        r.m_total = 10.0 * std::log10(energy);
        return;
    }
    if (points < 1)
        return;

    int first, last;
    GetVisibleRange(&first, &last, m_xArray != nullptr);
    // From here on last is exclusive, which is why the count is last - first. An empty range
    // leaves both extremes at their start values and the sums at 0.
    last = std::min(last, points - 1);
    r.m_first = first;
    r.m_last = last;
    r.m_count = last - first;
    r.m_thd = r.m_imd = 1.0;
    float largest = -1.0e38f, smallest = 1.0e38f;
    int maxIndex = first, minIndex = first;
    double sum = 0, sumSquares = 0;
    for (int i = first; i < last; ++i) {
        const float v = data[i];
        if (v > largest) {
            largest = v;
            maxIndex = i;
        }
        if (v < smallest) {
            smallest = v;
            minIndex = i;
        }
        sum += v;
        // Widened before multiplying, since the square of a large float would overflow in float
        // arithmetic.
        sumSquares += static_cast<double>(v) * v;
    }
    r.m_sum = sum;
    r.m_sumSquares = sumSquares;
    r.m_total = ScaleValue(static_cast<float>(sum));

    // Three-point interpolation around the largest sample.
    double peak = largest, offset = 0.0;
    if (last > first) {
        const double centre = data[maxIndex];
        // At either end of the data the centre value stands in for the missing neighbour, so
        // nothing is read outside the array. The neighbours may lie outside the visible range.
        const double leftValue = maxIndex > 0 ? data[maxIndex - 1] : centre;
        const double rightValue = maxIndex + 1 < points ? data[maxIndex + 1] : centre;
        peak = centre;
        CorrectPeakForWindow(leftValue, centre, rightValue, &peak, &offset, m_readout.m_peakInterpolation);
        // A negative interpolated power is discarded together with its offset, so that value and
        // position both come from the sample itself.
        if (peak < 0) {
            peak = largest;
            offset = 0.0;
        }
    }
    // The points span 0 to half the sample rate: 1024 points 23.4375 Hz apart give 48,000 Hz.
    const double fs = 2.0 * points * xs;
    r.m_peakAmplitude = std::sqrt(FindPeakInFrequencyRange(data, points, fs, -1.0, -1, 20.0, -1.0, -1.0));
    // THD+N: all the power from 20 Hz up outside the tone's region against the tone's power.
    const double noise = ThdNoiseRatio(data, points, fs, -1.0, -1, 20.0, -1.0);
    // The ratio is one of powers, so the root makes it an amplitude ratio: 0.0001 becomes 0.01. An
    // unusable ratio leaves the -1 set at the start.
    if (std::isfinite(noise) && noise >= 0.0)
        r.m_thdN = std::sqrt(noise);

    // x maximum of the data description is a range, not the data's length: the searches stop at the data.
    const int end = std::clamp(ClampToInt(std::floor(m_data.m_xMax / xs), 0, points), 0, points);
    // The tones may be scrolled out of view, so the largest sample is now sought outside the
    // visible range too, leaving out bin 0. Sums and minimum stay those of the visible samples.
    if (m_readout.m_harmonicsOn || m_readout.m_productsOn) {
        for (int i = 1; i < first && i < points; ++i)
            if (data[i] > largest) {
                largest = data[i];
                maxIndex = i;
            }
        for (int i = last; i < end; ++i)
            if (data[i] > largest) {
                largest = data[i];
                maxIndex = i;
            }
    }
    if (m_readout.m_harmonicsOn && xs > 0) {
        double fundamental = -1.0;
        float powers[PLOT_HARMONICS], freqs[PLOT_HARMONICS];
        ComputeTHD(data, points, fs, fs / 2, m_fundamental, &fundamental, PLOT_HARMONICS, powers, freqs,
                   m_readout.m_peakInterpolation);
        const int count = std::clamp(m_readout.m_harmonicCount, 0, PLOT_HARMONICS);
        r.m_thd = HarmonicGroupDistortion(powers, 0, fundamental, m_readout.m_harmonicSelection, count);
        // All harmonics are stored; the count setting limits only the distortion figure above. The
        // bin may be fractional, as it is the frequency divided by the spacing.
        for (int i = 0; i < PLOT_HARMONICS; ++i) {
            CPlotSpectralLine& h = r.m_harmonics[i];
            h.m_bin = static_cast<float>(freqs[i] / xs);
            h.m_level = static_cast<float>(ScaleValue(powers[i]));
            h.m_frequency = freqs[i];
            h.m_power = powers[i];
        }
    }
    if (m_readout.m_productsOn && xs > 0) {
        double f1 = m_readout.m_twinToneF1, f2 = m_readout.m_twinToneF2;
        if (!(f1 > 0 && f2 > 0)) {
            // The largest peak and the largest one outside 2 % around it: the lower is f1.
            const int f = maxIndex;
            int c = -1;
            float best = -1.0e38f;
            for (int i = 1; i < end; ++i) {
                // For a largest peak at bin 1000, bins 980 to 1020 are left out, so its own skirt
                // is not taken for the second tone.
                if (i >= 0.98 * f && i <= 1.02 * f)
                    continue;
                if (data[i] > best) {
                    best = data[i];
                    c = i;
                }
            }
            f1 = std::min(f, c) * xs;
            f2 = std::max(f, c) * xs;
        }
        const int count = std::clamp(m_readout.m_productCount, 0, PLOT_PRODUCTS);
        for (int j = 0; j < count; ++j) {
            // Products skipped below keep this bin of -1. Their level and frequency are not reset,
            // so check the bin before using them.
            r.m_products[j].m_bin = -1.0f;
            r.m_products[j].m_power = 1.0e-9f;
        }
        double toneSum = 0, productSum = 0;
        for (int j = 0; j < count; ++j) {
            const double frequency = GetProductFrequency(j, f1, f2);
            const int bin = ClampToInt(frequency / xs, -1, INT32_MAX - 3);
            const int order = GetProductOrder(j);
            // Orders 2 to 6 use switches 0 to 4. The two tones have order 1 and pass without a
            // switch, because the ratio below needs their power.
            if (order >= 2 && !m_readout.m_productOrderOn[std::min(order, 6) - 2])
                continue;
            if (!(bin >= 1 && bin < end))
                continue;
            // The largest sample within two bins either side is taken, as a product rarely falls
            // exactly on a bin. Bin 2 searches 0 to 4. The upper end is inclusive, and end can
            // equal points, hence the extra limit of points - 1.
            const int a = bin < 3 ? 0 : bin - 2;
            const int e = std::min({bin + 2, end, points - 1});
            float value = -1.0e9f;
            int index = a;
            for (int k = a; k <= e; ++k)
                if (data[k] > value) {
                    value = data[k];
                    index = k;
                }
            CPlotSpectralLine& p = r.m_products[j];
            p.m_bin = static_cast<float>(index);
            p.m_level = static_cast<float>(ScaleValue(value));
            p.m_frequency = static_cast<float>(index * xs);
            p.m_power = value;
            if (j <= 1)
                toneSum += value;
            else
                productSum += value;
        }
        r.m_productPowerSum = productSum;
        // A ratio of powers, without a root: tones of 0.5 each and products adding up to 0.001
        // give 0.001. Orders switched off don't count.
        r.m_imd = productSum / toneSum;
    }
    r.m_maximum = ScaleValue(largest);
    r.m_peak = ScaleValue(static_cast<float>(peak));
    r.m_minimum = ScaleValue(smallest);
    r.m_rawMaximum = largest;
    if (m_xArray) {
        r.m_peakX = m_xArray[maxIndex];
        r.m_minimumX = m_xArray[minIndex];
    } else {
        // The offset is a fraction of a bin: index 42 with offset 0.5 and a spacing of 20 gives
        // 850, plus the x offset. With an x array the sample's own x is used instead.
        r.m_peakX = (maxIndex + offset) * xs + m_data.m_xOffset;
        r.m_minimumX = minIndex * xs + m_data.m_xOffset;
    }
}
