#include "psychoacoustics/tonality_din45681_search.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kCap = CTonalityDIN45681Tables::kMaxLines;
const double kSixDecibels = std::pow(10.0, 0.6);

// Per-line working values of one spectrum (lines from 1).
struct Scratch {
    double P[kCap + 2];
    double LS[kCap + 1];  // mean narrow-band level
    double SG[kCap + 1];  // masking power sum
    double SG2[kCap + 1]; // and its sum of squares
    double LG[kCap + 1];
    double dL[kCap + 1];
    double sigma[kCap + 1];
    double dLB[kCap + 1];
    double sigmaB[kCap + 1];
    int owner[kCap + 1];
    int list[kCap + 1];
    unsigned char mark[kCap + 1];
};

double Power(float level, int linear) {
    return linear ? static_cast<double>(level) : std::pow(10.0, level / 10.0);
}

double Threshold(double ls) {
    return std::pow(10.0, ls / 10.0) * kSixDecibels;
}

void MaskingLevels(const CTonalityDIN45681Tables& t, Scratch& s) {
    for (int i = t.m_firstSearched; i <= t.m_lastSearched; ++i) {
        const int lo = t.m_lower[i], hi = t.m_upper[i];
        double ls = 1000.0, previous = ls;
        int below = 0, above = 0;
        // Each pass keeps fewer lines, so the passes end; the bound is for non-finite input.
        for (int pass = 0; pass < 1000; ++pass) {
            previous = ls;
            ls = 0.0;
            const double limit = Threshold(previous);
            double sum = 0.0;
            below = above = 0;
            for (int j = lo; j <= hi; ++j)
                if (j != i && s.P[j] <= limit) {
                    sum += s.P[j];
                    (j < i ? below : above)++;
                }
            if (below + above >= 1)
                ls = 10.0 * std::log10(sum / (below + above)) - 1.76;
            if (!(below > 4 && above > 4 && ls != previous))
                break;
        }
        if (below < 5 || above < 5)
            ls = previous;
        s.LS[i] = ls;
        const double limit = Threshold(ls);
        double sg = 0.0, sg2 = 0.0;
        for (int j = lo; j <= hi; ++j)
            if (j != i && s.P[j] <= limit) {
                sg += s.P[j];
                sg2 += s.P[j] * s.P[j];
            }
        s.SG[i] = sg;
        s.SG2[i] = sg2;
    }
}

struct Loudest {
    double deltaL = 0.0;
    double sigma = 0.0;
};

void SingleTones(const CTonalityDIN45681Tables& t, Scratch& s, Loudest& loudest) {
    const int first = t.m_firstSearched, last = t.m_lastSearched;
    const double df = t.m_spacing;
    int p = first;
    while (p < last) {
        // The next local maximum; the last searched line is never one.
        while (p < last && !(s.P[p] >= s.P[p + 1] && (p <= 1 || s.P[p] >= s.P[p - 1])))
            ++p;
        if (p >= last)
            break;
        double T = Threshold(s.LS[p]);
        int j = p - 1;
        bool higher = false;
        while (j >= first && s.P[j] > T) {
            higher = higher || s.P[j] > s.P[p];
            --j;
        }
        if (higher || (j >= 1 && s.P[j] > s.P[p])) {
            ++p;
            continue;
        }
        int e = p;
        for (int q = p + 1; q <= last && s.P[q] > T; ++q) {
            if (s.P[q] > s.P[p]) {
                p = q;
                T = Threshold(s.LS[p]);
            }
            e = q;
        }
        if (!(s.P[p] > Threshold(s.LS[p]))) {
            ++p;
            continue;
        }
        const double peak = s.P[p], limit = Threshold(s.LS[p]), fp = t.m_frequency[p];
        double ST = peak, ST2 = peak * peak, left = 100.0, right = 100.0;
        int n = 1;
        for (int k = p - 1; k >= t.m_lower[p] && s.P[k] > limit && s.P[k] > peak / 10.0; --k) {
            ST += s.P[k];
            ST2 += s.P[k] * s.P[k];
            ++n;
            left = 10.0 * std::log10(peak / s.P[k - 1]) * fp / std::sqrt(2.0) / (fp - t.m_frequency[k - 1]);
        }
        for (int k = p + 1; k <= t.m_upper[p] && s.P[k] > limit && s.P[k] > peak / 10.0; ++k) {
            ST += s.P[k];
            ST2 += s.P[k] * s.P[k];
            ++n;
            right = 10.0 * std::log10(peak / s.P[k + 1]) * fp / std::sqrt(2.0) / (t.m_frequency[k + 1] - fp);
        }
        if (n * df <= 26.0 * (1.0 + 0.001 * fp) && left >= 24.0 && right >= 24.0) {
            const double LT = 10.0 * std::log10(ST) - (n > 1 ? 1.76 : 0.0);
            s.LG[p] = s.LS[p] + 10.0 * std::log10(t.m_criticalBandwidth[p] / df);
            s.dL[p] = LT - s.LG[p] - t.m_maskingIndex[p];
            s.sigma[p] = std::sqrt(9.0 * (ST2 / (ST * ST) + s.SG2[p] / (s.SG[p] * s.SG[p])) +
                                   std::pow(4.34 * df / t.m_criticalBandwidth[p], 2.0));
            if (s.dL[p] > loudest.deltaL) {
                loudest.deltaL = s.dL[p];
                loudest.sigma = s.sigma[p];
            }
        }
        p = e + 1;
    }
}

void BandTones(const CTonalityDIN45681Tables& t, Scratch& s, Loudest& loudest) {
    const double df = t.m_spacing;
    for (int i = t.m_lastSearched; i >= t.m_firstSearched; --i) {
        if (!(s.dL[i] > 0.0))
            continue;
        const int lo = t.m_lower[i], hi = t.m_upper[i];
        for (int j = lo; j <= hi; ++j)
            s.mark[j] = 0;
        int count = 0, best = i;
        s.list[count++] = i;
        s.mark[i] = 1;
        for (int j = hi; j >= lo; --j) {
            if (j == i || !(s.dL[j] > 0.0))
                continue;
            s.list[count++] = j;
            s.mark[j] = 1;
            if (s.dL[j] > s.dL[best])
                best = j;
        }
        for (int n = 0; n < count; ++n) {
            const int tone = s.list[n];
            const double level = std::pow(10.0, (s.LS[tone] + 6.0) / 10.0), tenth = s.P[tone] / 10.0;
            for (int j = tone + 1; j <= hi && s.P[j] >= level && s.P[j] >= tenth; ++j)
                s.mark[j] = 1;
            for (int j = tone - 1; j >= lo && s.P[j] >= level && s.P[j] >= tenth; --j)
                s.mark[j] = 1;
        }
        if (count == 2) {
            const int a = s.list[0], b = s.list[1];
            const double fa = t.m_frequency[a], fb = t.m_frequency[b];
            if (fa < 1000.0 && fb < 1000.0) {
                // The reference is the louder tone, on a tie the one that is not i.
                const int r = s.dL[a] > s.dL[b] ? a : (s.dL[b] > s.dL[a] ? b : (a == i ? b : a));
                const double limit =
                    21.0 *
                    std::pow(10.0, 1.2 * std::pow(std::fabs(std::log10(t.m_frequency[r] / 212.0)), 1.8));
                if (std::fabs(fa - fb) > limit)
                    continue;
            }
        }
        if (count < 2)
            continue;
        double SB = 0.0, SB2 = 0.0;
        int marked = 0;
        for (int j = lo; j <= hi; ++j)
            if (s.mark[j]) {
                SB += s.P[j];
                SB2 += s.P[j] * s.P[j];
                ++marked;
            }
        const double LTB = 10.0 * std::log10(SB) - (marked >= 2 * count ? 1.76 : 0.0);
        const double dLB = LTB - s.LG[best] - t.m_maskingIndex[best];
        const double sigmaB = std::sqrt(9.0 * (SB2 / (SB * SB) + s.SG2[best] / (s.SG[best] * s.SG[best])) +
                                        std::pow(4.34 * df / t.m_criticalBandwidth[best], 2.0));
        if (dLB > s.dLB[best]) {
            s.dLB[best] = dLB;
            s.sigmaB[best] = sigmaB;
            s.owner[best] = i;
        }
        if (s.dLB[best] > loudest.deltaL) {
            loudest.deltaL = s.dLB[best];
            loudest.sigma = s.sigmaB[best];
        }
    }
}

} // namespace

int TonalAdjustmentDIN45681(double meanDeltaL) {
    if (!(meanDeltaL > 0.0))
        return 0;
    if (meanDeltaL <= 2.0)
        return 1;
    if (meanDeltaL <= 4.0)
        return 2;
    if (meanDeltaL <= 6.0)
        return 3;
    if (meanDeltaL <= 9.0)
        return 4;
    if (meanDeltaL <= 12.0)
        return 5;
    return 6;
}

void SearchTonalityDIN45681(const CTonalityDIN45681Tables& t, const float* levels, int lines, int stride,
                            int spectra, int linear, const CTonalityDIN45681Outputs& out) {
    const int N = lines > kCap ? kCap : lines;
    const int M = spectra < 1 ? 1 : spectra;
    // A spectrum of fewer than two lines or without a positive spacing has no tone.
    const bool searchable = N >= 2 && t.m_spacing > 0.0 && t.m_lines == N;
    // Working values on the stack of the calling thread; threads have a stack of 16 MB.
    Scratch s;
    int tones = 0, bands = 0;
    double W = 0.0, E = 0.0, V = 0.0, total = 0.0;
    for (int k = 0; k < M; ++k) {
        const float* L = levels + static_cast<long long>(stride) * k;
        total = 0.0;
        for (int i = 1; i <= N; ++i) {
            s.P[i] = Power(L[i - 1], linear);
            total += s.P[i];
        }
        s.P[0] = 0.0;
        s.P[N + 1] = 0.0;
        for (int i = 0; i <= N; ++i) {
            s.dL[i] = 0.0;
            s.dLB[i] = 0.0;
            s.owner[i] = i;
        }
        Loudest loudest;
        bool audible = false;
        if (searchable && t.m_firstSearched <= t.m_lastSearched) {
            MaskingLevels(t, s);
            SingleTones(t, s, loudest);
            for (int i = t.m_firstSearched; i <= t.m_lastSearched && !audible; ++i)
                audible = s.dL[i] > 0.0;
            if (audible)
                BandTones(t, s, loudest);
        }
        if (!audible) {
            E += 0.1; // counts as -10 dB
            continue;
        }
        for (int i = t.m_firstSearched; i <= t.m_lastSearched; ++i)
            if (s.dL[i] > 0.0 && tones < kCap) {
                if (out.toneFrequencies)
                    out.toneFrequencies[tones] = static_cast<float>(t.m_frequency[i]);
                if (out.toneDeltaL)
                    out.toneDeltaL[tones] = static_cast<float>(s.dL[i]);
                ++tones;
            }
        for (int i = t.m_firstSearched; i <= t.m_lastSearched; ++i)
            if (s.dLB[i] > 0.0 && bands < kCap) {
                const int o = s.owner[i];
                if (out.bandLower)
                    out.bandLower[bands] = static_cast<float>(t.m_frequency[t.m_lower[o]]);
                if (out.bandUpper)
                    out.bandUpper[bands] = static_cast<float>(t.m_frequency[t.m_upper[o]]);
                ++bands;
            }
        const double A = std::pow(10.0, loudest.deltaL / 10.0);
        W += A;
        E += A;
        V += (A * loudest.sigma) * (A * loudest.sigma);
    }
    const double mean = 10.0 * std::log10(E / M);
    *out.meanDeltaL = mean;
    *out.uncertainty = W > 0.0 ? 1.645 * std::sqrt(V) / W : -1.0;
    *out.kT = TonalAdjustmentDIN45681(mean);
    if (out.toneCount)
        *out.toneCount = tones;
    if (out.bandCount)
        *out.bandCount = bands;
    if (out.totalLevel)
        *out.totalLevel = 10.0 * std::log10(total);
}

void EvaluateTonalityDIN45681(const float* frequencies, int lines, const float* levels, int stride,
                              int spectra, int* kT, double* meanDeltaL, double* uncertainty, int* toneCount,
                              float* toneFrequencies, int* bandCount, float* bandLower, float* bandUpper,
                              float* toneDeltaL, double* totalLevel) {
    const int N = lines > kCap ? kCap : lines;
    CTonalityDIN45681Tables tables;
    const double spacing = N >= 2 ? (frequencies[N - 1] - frequencies[0]) / (N - 1) : 0.0;
    tables.PrepareBands(N, spacing, N >= 1 ? frequencies[0] : 0.0);
    CTonalityDIN45681Outputs out;
    out.kT = kT;
    out.meanDeltaL = meanDeltaL;
    out.uncertainty = uncertainty;
    out.toneCount = toneCount;
    out.toneFrequencies = toneFrequencies;
    out.bandCount = bandCount;
    out.bandLower = bandLower;
    out.bandUpper = bandUpper;
    out.toneDeltaL = toneDeltaL;
    out.totalLevel = totalLevel;
    SearchTonalityDIN45681(tables, levels, N, stride, spectra, 0, out);
}
