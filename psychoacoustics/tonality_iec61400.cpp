#include "psychoacoustics/tonality_iec61400.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Record {
    double frequency, toneLevel, maskingLevel, tonality, audibility;
};

// A line index from a computed position, inside 0 .. lines - 1 (0 for a position that is no number).
int LineAt(double position, int lines) {
    if (!(position > 0.0))
        return 0;
    if (position >= lines - 1)
        return lines - 1;
    return static_cast<int>(position);
}

} // namespace

void CTonalityIEC61400::PrepareBands(const float* f, int N, double df) {
    for (int i = 0; i < N; ++i) {
        const double x = f[i] / 1000.0;
        const double bw = 25.0 + 75.0 * std::pow(1.0 + 1.4 * x * x, 0.69);
        const double e1 = std::max(f[i] - bw / 2.0, 20.0);
        // A spectrum that starts above the lower edge has its band start at line 0.
        m_lower[i] = LineAt(std::ceil((e1 - f[0]) / df), N);
        m_upper[i] = std::max(m_lower[i], LineAt(std::ceil((f[i] - bw / 2.0 + bw - f[0]) / df), N));
    }
    m_tableLines = N;
    m_cachedLines = N;
    m_cachedSpacing = df;
    m_cachedReference = f[2];
}

void CTonalityIEC61400::AnalyzeSpectrum(const float* f, int lines, const float* levels,
                                        CTonalityResult* result) {
    if (!result)
        return;
    const int N = std::max(0, std::min(lines, kCapacity));
    std::vector<double> P(static_cast<size_t>(N));
    double total = 0.0;
    for (int i = 0; i < N; ++i) {
        double p = m_inputKind == 2 ? static_cast<double>(levels[i]) : std::pow(10.0, levels[i] / 10.0);
        // A non-finite level counts as no power, so that the sorts below stay ordered.
        if (!std::isfinite(p))
            p = 0.0;
        P[size_t(i)] = p;
        total += p;
    }
    result->m_totalLevel = 10.0 * std::log10(total);
    std::vector<Record> records;
    const double df = N >= 4 ? static_cast<double>(f[2]) - f[1] : 0.0;
    if (N >= 4 && df > 0.0 && std::isfinite(df)) {
        if (N != m_cachedLines || df != m_cachedSpacing || f[2] != m_cachedReference)
            PrepareBands(f, N, df);
        std::vector<double> prefix(static_cast<size_t>(N) + 1, 0.0);
        for (int i = 0; i < N; ++i)
            prefix[size_t(i) + 1] = prefix[size_t(i)] + P[size_t(i)];
        std::vector<double> band;
        bool overflow = false;
        for (int m = 1; m <= N - 3 && !overflow; ++m) {
            if (!(P[size_t(m)] > P[size_t(m) - 1] && P[size_t(m)] > P[size_t(m) + 1]))
                continue;
            const int lo = m_lower[m], hi = m_upper[m], n = hi - lo + 1;
            // Too few lines for an average without the peak and its neighbours.
            if (n < 4)
                continue;
            const double rest = prefix[size_t(hi) + 1] - prefix[size_t(lo)] - P[size_t(m) - 1] -
                                P[size_t(m)] - P[size_t(m) + 1];
            if (!(P[size_t(m)] > 4.0 * rest / (n - 3)))
                continue;
            // L70: the mean of the 70 % lowest powers of the band.
            band.assign(P.begin() + lo, P.begin() + hi + 1);
            const int K = static_cast<int>(std::ceil(0.7 * n));
            std::nth_element(band.begin(), band.begin() + (K - 1), band.end());
            double low = 0.0;
            for (int k = 0; k < K; ++k)
                low += band[size_t(k)];
            const double l70 = low / K;
            double masking = 0.0;
            int maskingLines = 0;
            for (int j = lo; j <= hi; ++j)
                if (P[size_t(j)] < 4.0 * l70) {
                    masking += P[size_t(j)];
                    ++maskingLines;
                }
            if (maskingLines == 0)
                continue;
            const double average = masking / maskingLines;
            double energy = 0.0;
            int peak = -1;
            for (int j = lo; j <= hi; ++j) {
                if (!(P[size_t(j)] > 4.0 * average))
                    continue;
                const bool run = (j > lo && P[size_t(j) - 1] > 4.0 * average) ||
                                 (j < hi && P[size_t(j) + 1] > 4.0 * average);
                energy += run ? P[size_t(j)] / 1.5 : P[size_t(j)];
                if (peak < 0 || P[size_t(j)] > P[size_t(peak)])
                    peak = j;
            }
            if (peak < 0)
                continue;
            if (static_cast<int>(records.size()) >= kMaxRecords) {
                overflow = true;
                break;
            }
            Record r;
            r.frequency = f[peak];
            r.toneLevel = 10.0 * std::log10(energy);
            r.maskingLevel = 10.0 * std::log10(average * (f[hi] - f[lo]) / (1.5 * df));
            r.tonality = r.toneLevel - r.maskingLevel;
            const double La = -2.0 - std::log10(1.0 + std::pow(r.frequency / 502.0, 2.5));
            r.audibility = r.tonality - La;
            records.push_back(r);
        }
        if (overflow)
            records.clear();
    }
    // Possible tones that lead to the same tone are merged: a record opens a new tone only above the
    // frequency of the one that opened the current tone, else it replaces it when its tonality is larger.
    int count = 0;
    double opened = 0.0;
    for (size_t r = 0; r < records.size(); ++r)
        if (r == 0 || records[r].frequency > opened) {
            ++count;
            opened = records[r].frequency;
        }
    result->ReplaceTones(count);
    int t = -1;
    for (size_t r = 0; r < records.size() && result->m_tones; ++r) {
        if (t < 0 || records[r].frequency > opened) {
            opened = records[r].frequency;
            ++t;
        } else if (!(records[r].tonality > result->m_tones[t].deltaL)) {
            continue;
        }
        CTonalityTone& tone = result->m_tones[t];
        tone.frequency = records[r].frequency;
        tone.deltaL = records[r].tonality;
        tone.toneLevel = records[r].toneLevel;
        tone.maskingLevel = records[r].maskingLevel;
        tone.audibility = records[r].audibility;
    }
}
