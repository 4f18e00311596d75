/*
 * Stores band levels over time and evaluates them for a time span. Init sizes the two tables, the
 * setters fill them, and EnergyMean and MaxOver both ask recordRange which records the span
 * covers. The interval has to be set after Init, because Init calls Free, which resets it to 0,
 * and recordRange refuses a request without a positive interval.
 */
#include "noise_reports/terz_level_series.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kOutside = -180.0;
} // namespace

void CTerzLevelSeries::Init(int recordCount, int bandCount) {
    Free();
    recordCount = std::max(recordCount, 0);
    bandCount = std::max(bandCount, 0);
    leq.assign(static_cast<size_t>(bandCount), std::vector<float>(static_cast<size_t>(recordCount), 0.0f));
    max.assign(static_cast<size_t>(bandCount), std::vector<float>(static_cast<size_t>(recordCount), 0.0f));
    records = recordCount;
    bands = bandCount;
}

void CTerzLevelSeries::Free() {
    leq.clear();
    leq.shrink_to_fit();
    max.clear();
    max.shrink_to_fit();
    records = bands = 0;
    interval = 0.0;
}

void CTerzLevelSeries::SetLeq(double value, int band, int record) {
    if (band >= 0 && band < bands && record >= 0 && record < records)
        leq[static_cast<size_t>(band)][static_cast<size_t>(record)] = static_cast<float>(value);
}

void CTerzLevelSeries::SetMax(double value, int band, int record) {
    if (band >= 0 && band < bands && record >= 0 && record < records)
        max[static_cast<size_t>(band)][static_cast<size_t>(record)] = static_cast<float>(value);
}

bool CTerzLevelSeries::recordRange(int band, double t1, double t2, int& i1, int& i2) const {
    if (band < 0 || band >= bands || records <= 0 || !(interval > 0.0))
        return false;
    // The extra second puts tEnd past the last record, so a late start is still recognised: with
    // 10 records of 2 s, t1 = 100 becomes 21, index 10, and is refused.
    const double tEnd = records * interval + 1.0;
    t1 = std::min(t1, tEnd);
    t2 = std::min(t2, tEnd);
    // Both limited to tEnd, so the quotients stay within the record count + 1 / interval.
    const double q1 = t1 / interval, q2 = t2 / interval;
    // A quotient that is not finite counts as 0. Negative ones stop at -1, so t2 = -5 with 1 s
    // records gives i2 = -1, which the callers see as i2 < i1.
    i1 = std::isfinite(q1) ? static_cast<int>(std::max(q1, -1.0)) : 0;
    i2 = std::isfinite(q2) ? static_cast<int>(std::max(q2, -1.0)) : 0;
    if (i1 >= records)
        return false;
    i1 = std::max(i1, 0);
    // Both ends are included: with 0.5 s records, 0.6 to 1.2 s gives records 1 and 2.
    i2 = std::min(i2, records - 1);
    return true;
}

double CTerzLevelSeries::EnergyMean(int band, double t1, double t2) const {
    int i1 = 0, i2 = 0;
    if (!recordRange(band, t1, t2, i1, i2))
        return kOutside;
    const std::vector<float>& row = leq[static_cast<size_t>(band)];
    // An end before the start yields the single record at i1, which also keeps the divisor below
    // at 1 or more.
    if (i2 < i1)
        return row[static_cast<size_t>(i1)];
    double sum = 0.0;
    // Levels are averaged as energies: 60 and 70 dB give 67.4 dB, not 65. A -200 dB record adds
    // almost nothing to the sum but still counts in the divisor.
    for (int i = i1; i <= i2; ++i)
        sum += std::pow(10.0, row[static_cast<size_t>(i)] / 10.0);
    return 10.0 * std::log10(sum / (i2 - i1 + 1));
}

double CTerzLevelSeries::MaxOver(int band, double t1, double t2) const {
    int i1 = 0, i2 = 0;
    if (!recordRange(band, t1, t2, i1, i2))
        return kOutside;
    const std::vector<float>& row = max[static_cast<size_t>(band)];
    if (i2 < i1)
        return row[static_cast<size_t>(i1)];
    double m = 0.0;
    for (int i = i1; i <= i2; ++i)
        m = std::max(m, static_cast<double>(row[static_cast<size_t>(i)]));
    return m;
}
