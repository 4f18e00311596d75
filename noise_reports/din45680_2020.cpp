/*
 * Rates low-frequency noise from band level series. Evaluate and EvaluateInfra take series with
 * different band layouts, one starting at 8 Hz and one at 1 Hz, and run the same path over each:
 * energy mean per band, weighted power sum, then ClockMaxima for the second and 5-s maxima. Both
 * set the member seconds, which therefore holds the count of whichever ran last. RatingLevel only
 * combines stored results, so Evaluate has to run before it, and GetWideBandLeq needs both
 * evaluations.
 */
#include "noise_reports/din45680_2020.h"

#include <algorithm>
#include <cmath>

#include "noise_reports/terz_level_series.h"

namespace {

constexpr double kWholeRange = 1e99;
constexpr double kBandFreq[CDIN45680_2020::kBands] = {8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100};
// IEC 61672-1 at the nominal centres.
constexpr double kAWeight[CDIN45680_2020::kBands] = {-77.8, -70.4, -63.4, -56.7, -50.5, -44.7,
                                                     -39.4, -34.6, -30.2, -26.2, -22.5, -19.1};
constexpr double kInfraFreq[CDIN45680_2020::kInfraBands] = {1, 1.25, 1.6, 2, 2.5, 3.15, 4,
                                                            5, 6.3,  8,   10, 12.5, 16, 20};
// ISO 7196 at the nominal centres.
constexpr double kGWeight[CDIN45680_2020::kInfraBands] = {-43.0, -37.5, -32.6, -28.3, -24.1, -20.0, -16.0,
                                                          -12.0, -8.0,  -4.0,  0.0,   4.0,   7.7,   9.0};
constexpr double kWideFreq[CDIN45680_2020::kWideBands] = {1,  1.25, 1.6, 2,  2.5, 3.15, 4,  5,  6.3, 8, 10,
                                                          12.5, 16, 20,  25, 31.5, 40,  50, 63, 80,  100};

double Lookup(const double* table, int n, int band) {
    return band >= 0 && band < n ? table[band] : 0.0;
}

// Adds levels as energies, so two bands at 40 dB give 43.0 dB. Null weights mean an unweighted
// sum.
double PowerSum(const double* levels, const double* weights, int n) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
        sum += std::pow(10.0, (levels[j] + (weights ? weights[j] : 0.0)) / 10.0);
    return 10.0 * std::log10(sum);
}

// Steps shared by both ranges: the weighted Fast maximum of each second, the 5-s block maxima and their
// energy mean; returns the energy mean and the largest second.
double ClockMaxima(const CTerzLevelSeries& series, const double* weights, int bands, int seconds,
                   std::vector<float>& perSecond, std::vector<float>& perBlock, double& largest) {
    perSecond.assign(static_cast<size_t>(seconds), 0.0f);
    largest = -1e99;
    for (int k = 0; k < seconds; ++k) {
        // Sums each band's own maximum within the second; these may fall on different records. The
        // range ends one interval early so that the record at k + 1 belongs to the next second: at
        // 0.1 s, second 3 runs from 3.0 to 3.9.
        double sum = 0.0;
        for (int j = 0; j < bands; ++j)
            sum += std::pow(10.0, (weights[j] + series.MaxOver(j, k, k + 1 - series.interval)) / 10.0);
        perSecond[static_cast<size_t>(k)] = static_cast<float>(10.0 * std::log10(sum));
        largest = std::max(largest, static_cast<double>(perSecond[static_cast<size_t>(k)]));
    }
    const int blocks = seconds / 5;
    perBlock.assign(static_cast<size_t>(blocks), 0.0f);
    double sum = 0.0;
    for (int b = 0; b < blocks; ++b) {
        float m = perSecond[static_cast<size_t>(5 * b)];
        for (int i = 1; i < 5; ++i)
            m = std::max(m, perSecond[static_cast<size_t>(5 * b + i)]);
        perBlock[static_cast<size_t>(b)] = m;
        sum += std::pow(10.0, m / 10.0);
    }
    // Without a whole block the mean has no value; -180 dB keeps the page free of "nan".
    return blocks > 0 ? 10.0 * std::log10(sum / blocks) : -180.0;
}

int WholeSeconds(const CTerzLevelSeries& series) {
    const double t = std::floor(series.records * series.interval);
    // NaN, negative and huge durations fail the test and give 0, which also keeps the cast within
    // int. Rounding down to a multiple of 5 leaves no second outside a whole block: 63 s become
    // 60.
    const int s = t > 0.0 && t < 2e9 ? static_cast<int>(t) : 0;
    return s / 5 * 5;
}

} // namespace

double CDIN45680_2020::GetBandFreq(int band) {
    return Lookup(kBandFreq, kBands, band);
}
double CDIN45680_2020::GetAWeight(int band) {
    return Lookup(kAWeight, kBands, band);
}
double CDIN45680_2020::GetInfraBandFreq(int band) {
    return Lookup(kInfraFreq, kInfraBands, band);
}
double CDIN45680_2020::GetGWeight(int band) {
    return Lookup(kGWeight, kInfraBands, band);
}
double CDIN45680_2020::GetWideBandFreq(int band) {
    return Lookup(kWideFreq, kWideBands, band);
}

double CDIN45680_2020::GetWideBandLeq(int band) const {
    if (band < 0 || band >= kWideBands)
        return 0.0;
    if (kWideFreq[band] <= 21.0)
        return infraBandLeq[band];
    // Wide band 14 (25 Hz) is the first above the limit and lands on bandLeq[5], also 25 Hz; band
    // 20 lands on bandLeq[11], 100 Hz. The offset 9 depends on the order of the frequency tables.
    return bandLeq[band - 9];
}

// Drops only the second and block series; the levels and band means stay until the next evaluation
// overwrites them.
void CDIN45680_2020::Clear() {
    perSecond.clear();
    perBlock.clear();
    perSecondG.clear();
    perBlockG.clear();
    seconds = 0;
}

void CDIN45680_2020::Free() {
    Clear();
    perSecond.shrink_to_fit();
    perBlock.shrink_to_fit();
    perSecondG.shrink_to_fit();
    perBlockG.shrink_to_fit();
}

void CDIN45680_2020::Evaluate(const CTerzLevelSeries& series) {
    for (int j = 0; j < kBands; ++j)
        bandLeq[j] = series.EnergyMean(j, 0.0, kWholeRange);
    LpAeq = PowerSum(bandLeq, kAWeight, kBands);
    LpZeq = PowerSum(bandLeq, nullptr, kBands);
    double mean = 0.0;
    for (double l : bandLeq)
        mean += std::max(l, 0.0);
    mean /= kBands;
    // d is zero when all twelve bands are equal: at 40 dB each, LpZeq is 50.8, the 10.8 dB for
    // twelve bands come off and the mean is 40, so Kf becomes 4.0. One outstanding band raises d.
    const double d = LpZeq - 10.0 * std::log10(12.0) - mean;
    Kf = 4.2 * d / (1.0 + 0.14 * d) - d * (LpZeq - LpAeq) / 65.0 + 4.0;
    // With all levels at minus infinity the formula yields NaN, which has to be caught before the
    // clamp to 0 .. 20.
    Kf = std::isnan(Kf) ? 0.0 : std::max(std::min(Kf, 20.0), 0.0);
    seconds = WholeSeconds(series);
    LAFTeq = ClockMaxima(series, kAWeight, kBands, seconds, perSecond, perBlock, LpAFmax);
    Kt = std::max(LAFTeq - LpAeq, 10.0);
}

void CDIN45680_2020::EvaluateInfra(const CTerzLevelSeries& series) {
    for (int j = 0; j < kInfraBands; ++j)
        infraBandLeq[j] = series.EnergyMean(j, 0.0, kWholeRange);
    LpGeq = PowerSum(infraBandLeq, kGWeight, kInfraBands);
    seconds = WholeSeconds(series);
    double largest = 0.0;
    GFTeq = ClockMaxima(series, kGWeight, kInfraBands, seconds, perSecondG, perBlockG, largest);
    KtInfra = std::max(GFTeq - LpGeq, 10.0);
}

double CDIN45680_2020::RatingLevel(double teHours, double trHours) const {
    return LpAeq + Kf + Kt + 10.0 * std::log10(teHours / trHours);
}
