/*
 * Evaluates a sample range of the logger and loads the outcome into the meters, from which summary
 * and result records are then filled. setResultDataMarkerGain decides which statistics each
 * channel needs, has the logger compute them in one call, copies them into the meters and derives
 * the Takt values and percentiles of wideband 1 from curves. The wideband meters are filled before
 * the Takt step, because that step divides by the rmsTotal of wideband 1. The fill functions take
 * their levels from the meters, so they report the range only once the evaluation has run.
 */
#include "logging/spl_range_evaluation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/records/level_summary.h"

namespace {

// Percent of the curve points that lie above the wanted level, so small numbers pick loud values.
// The order is the slot order of the meter's percentiles array.
constexpr double kPercentiles[8] = {0.1, 1.0, 5.0, 10.0, 50.0, 90.0, 95.0, 99.0};

// The energy is a sum of squares over the range; a range without samples gives 0 instead of a
// division by zero.
double RmsOf(const CSPL_StatisticsResult& r) {
    return r.totalSamples > 0 ? std::sqrt(r.sum.energyBlock / static_cast<double>(r.totalSamples)) : 0.0;
}

// The totals behind the range's RMS, in the meter's own (decimated) samples, so that samples fed live
// afterwards continue the range's average instead of replacing it with their own.
void SetRangeTotals(const CSPL_StatisticsResult& r, CSPL_Meter& m) {
    // Count and energy are divided by the same factor, which keeps their ratio: 48000 samples with
    // energy 960 at decimation 4 become 12000 and 240, a mean square of 0.02 either way. A
    // decimation below 1 counts as 1.
    const int64_t decimation = std::max<int64_t>(m.decimation, 1);
    m.samplesTotal = r.totalSamples > 0 ? r.totalSamples / decimation : 0;
    m.energyTotal = r.totalSamples > 0 ? r.sum.energyBlock / static_cast<double>(decimation) : 0.0;
}

// The slots are fixed: 0 sample, 1 impulse, 2 fast, 3 slow. CopyBroadband reads slot 3 by number.
void CopyMerged(const CSPL_StatisticsResult& r, CSPL_Meter& m) {
    m.rangeStats[0] = r.sum.sampleStats;
    m.rangeStats[1] = r.sum.impulseStats;
    m.rangeStats[2] = r.sum.fastStats;
    m.rangeStats[3] = r.sum.slowStats;
}

// A curve of wideband 1 over the range, with the marker gains and exclusions unless ignored.
void RangeCurve(CSPL_Statistics& logger, CFloatMatrix& curve, int code, int64_t first, int64_t last,
                bool ignoreMarkers) {
    // Removing excluded points can shorten the curve, even to nothing, so callers test the column
    // count before they touch row 0.
    if (ignoreMarkers) {
        logger.fillCurve(curve, code, 1, -1, first, last);
    } else {
        logger.fillCurveWithMarkerGain(curve, code, 1, -1, first, last);
        logger.removeExcludedPoints(curve);
    }
}

// The seven broadband values into a summary or a level result (both have the same members).
template <class Record> void CopyBroadband(CSPL_Meter* const* meters, int count, Record& target) {
    // Without both of the first two meters the record stays as the caller passed it.
    if (!meters || count < 2 || !meters[0] || !meters[1])
        return;
    const CSPL_Meter& z = *meters[0];
    const CSPL_Meter& a = *meters[1];
    // getValue answers published values, so a changed rmsTotal or fastMax shows here only after
    // publish.
    target.LAEQ = a.getValue(5);
    target.LZEQ = z.getValue(5);
    target.LAFMAX = a.getValue(12);
    // The slow maximum of the evaluated range (the meter's own Slow record belongs to the live run).
    target.LASMAX = a.rangeStats[3].maximum;
    // taktRms is not among the published values and is read straight from the member.
    target.LAFTEQ = a.taktRms;
    // Without a third meter LCEQ and CPEAK keep their previous contents.
    if (count > 2 && meters[2]) {
        target.LCEQ = meters[2]->getValue(5);
        target.CPEAK = meters[2]->getPeak();
    }
}

} // namespace

void setResultDataMarkerGain(int64_t first, int64_t last, CSPL_Statistics& logger,
                             CSPL_Meter* const* widebandMeters, CSPL_Meter* const* bandMeters,
                             bool ignoreMarkers, bool summaryOnly) {
    // One result per wideband channel and band (at most kResults).
    const int channels = std::clamp(logger.m_data.m_nWidebandsAllocated + logger.m_data.m_nBandsAllocated, 1,
                                    CSPL_Statistics::kResults);
    const int widebands =
        std::clamp(logger.m_data.m_nWidebandsAllocated, 0, CSPL_Statistics::kWidebandMeters);
    const int bands = std::clamp(logger.m_data.m_nBandsAllocated, 0, CSPL_Statistics::kBandMeters);
    // The parts each result needs: nothing without a meter to fill.
    std::vector<unsigned> fields(static_cast<size_t>(channels), 0u);
    // A channel without a meter keeps the mask 0 and so asks for no statistics.
    for (int i = 0; widebandMeters && i < std::min(widebands, channels); ++i) {
        if (!widebandMeters[i])
            continue;
        unsigned need = CSPL_Statistics::kStatAll;
        if (summaryOnly) {
            // Z: LZEQ; A: LAEQ, LAFMAX, LASMAX; C: LCEQ, CPEAK.
            constexpr unsigned kSummaryNeeds[3] = {CSPL_Statistics::kStatEnergy,
                                                   CSPL_Statistics::kStatEnergy | CSPL_Statistics::kStatFast |
                                                       CSPL_Statistics::kStatSlowDetector,
                                                   CSPL_Statistics::kStatEnergy | CSPL_Statistics::kStatPeak};
            // From the fourth wideband on, a summary needs nothing. LAFTEQ has no flag in the
            // table because it comes from the Takt curve below.
            need = i < 3 ? kSummaryNeeds[i] : 0u;
        }
        fields[static_cast<size_t>(i)] = need;
    }
    for (int b = 0; bandMeters && b < bands && widebands + b < channels; ++b)
        if (bandMeters[b])
            fields[static_cast<size_t>(widebands + b)] =
                summaryOnly ? CSPL_Statistics::kStatEnergy : CSPL_Statistics::kStatAll;
    std::unique_ptr<CSPL_StatisticsResult[]> results(
        new CSPL_StatisticsResult[static_cast<size_t>(channels)]);
    logger.computeStatistics(results.get(), first, last, ignoreMarkers, fields.data());
    // At least one result is allocated even when no channel is, so results[0] exists here.
    logger.m_samplesProcessed = results[0].totalSamples;
    const bool stored = logger.getUsableBlocks() > 0;

    for (int i = 0; widebandMeters && i < widebands; ++i) {
        CSPL_Meter* m = widebandMeters[i];
        if (!m)
            continue;
        const CSPL_StatisticsResult& r = results[i];
        SetRangeTotals(r, *m);
        m->rmsTotal = RmsOf(r);
        m->fastMax = r.maximum.rmsFast;
        // Both extremes are set because getPeak takes the larger of maxTotal and |minTotal|; a
        // minTotal left at its reset value of 1e99 would win over every real peak.
        m->minTotal = m->maxTotal = r.maximum.splMax;
        m->rangeStats[3].maximum = r.maximum.rmsSlow;
        CopyMerged(r, *m);
        m->publish();
    }

    CSPL_Meter* a = widebands >= 2 && widebandMeters ? widebandMeters[1] : nullptr;
    if (a) {
        // Cleared first, so that a range without stored blocks or curve points reports 0 and not
        // the values of an earlier run.
        a->taktLatched = a->taktRms = a->taktRatio = 0.0;
        if (stored) {
            CFloatMatrix curve;
            RangeCurve(logger, curve, spl_quantity::kTaktmax, first, last, ignoreMarkers);
            const int n = curve.GetColumns();
            if (n > 0) {
                const float* y = curve.GetRow(0);
                double largest = 0.0, sum = 0.0;
                for (int i = 0; i < n; ++i) {
                    // Curve values 3 and 4 give largest 16 and sum 25, hence taktLatched 4 and
                    // taktRms sqrt(12.5), about 3.54. With an rmsTotal of 2.5 the ratio is about
                    // 1.41.
                    const double sq = static_cast<double>(y[i]) * y[i];
                    largest = std::max(largest, sq);
                    sum += sq;
                }
                a->taktLatched = std::sqrt(largest);
                a->taktRms = std::sqrt(sum / n);
                a->taktRatio = a->rmsTotal > 0.0 ? a->taktRms / a->rmsTotal : 0.0;
            }
        }
    }

    const int64_t firstBlockSamples = logger.getBlockSamples(0);
    for (int b = 0; bandMeters && b < bands; ++b) {
        CSPL_Meter* m = bandMeters[b];
        if (!m)
            continue;
        // The band results follow the wideband results in the array, the same layout as in the
        // fields masks.
        const CSPL_StatisticsResult& r = results[widebands + b];
        SetRangeTotals(r, *m);
        m->rmsTotal = RmsOf(r);
        m->fastMax = r.maximum.rmsFast;
        // The largest block energy is a sum, turned into an RMS with the length of block 0: energy
        // 48 over 4800 samples gives 0.1. A negative maximum or an empty block 0 gives 0.
        m->maxBlockRms = firstBlockSamples > 0 && r.maximum.energyBlock >= 0.0
                             ? std::sqrt(r.maximum.energyBlock / static_cast<double>(firstBlockSamples))
                             : 0.0;
        CopyMerged(r, *m);
        m->publish();
    }

    if (a && stored) {
        // With stored blocks but no curve points left the percentiles end as 0; without stored
        // blocks they are not touched.
        std::fill(std::begin(a->percentiles), std::end(a->percentiles), 0.0);
        CFloatMatrix curve;
        RangeCurve(logger, curve, spl_quantity::kFast, first, last, ignoreMarkers);
        const int n = curve.GetColumns();
        if (n > 0) {
            std::vector<float> sorted(curve.GetRow(0), curve.GetRow(0) + n);
            // A damaged block may hold NaN: it sorts above every number, so that the order stays
            // strict and the sort stays inside the values.
            std::sort(sorted.begin(), sorted.end(),
                      [](float x, float y) { return x < y || (!std::isnan(x) && std::isnan(y)); });
            // The index counts from the quietest point. For n = 100, 10 percent gives floor(0.9 *
            // 99) = 89 and 50 percent gives 49; 0.1 and 1 percent both give 98. A single point
            // serves all eight.
            for (int i = 0; i < 8; ++i)
                a->percentiles[i] =
                    sorted[static_cast<size_t>(std::floor((1.0 - kPercentiles[i] / 100.0) * (n - 1)))];
        }
    }
}

// The needs computed with summaryOnly cover the values copied here.
void fillLevelSummaryFromMeters(CSPL_Meter* const* widebandMeters, int widebandCount,
                                CLevelSummary& summary) {
    CopyBroadband(widebandMeters, widebandCount, summary);
}

void fillLevelResultFromMeters(CSPL_Meter* const* widebandMeters, int widebandCount, CLevelResult& result) {
    CopyBroadband(widebandMeters, widebandCount, result);
}

// Both counts are cleared first, so a logger with neither 1 nor 3 bands per octave yields a result
// without bands. Array entries beyond the count are not cleared.
void fillLevelResultBands(const CSPL_Statistics& logger, CSPL_Meter* const* bandMeters,
                          CLevelResult& result) {
    result.octaveCount = 0;
    result.band3Count = 0;
    const int perOctave = logger.getBandsPerOctave();
    const int n = logger.getNumberOfBands();
    // A band without a meter still takes its place in the result, with its centre frequency and
    // level 0, so indices keep matching the logger's bands.
    auto level = [&](int i) {
        const CSPL_Meter* m = bandMeters && i < CSPL_Statistics::kBandMeters ? bandMeters[i] : nullptr;
        return m ? static_cast<float>(m->getValue(5)) : 0.0f;
    };
    if (perOctave == 3) {
        const int count = std::clamp(n, 0, CLevelResult::kThirdOctaves);
        for (int i = 0; i < count; ++i) {
            result.band3Centre[i] = static_cast<float>(logger.getBandCenter(i));
            result.band3Value[i] = level(i);
        }
        result.band3Count = count;
    } else if (perOctave == 1) {
        const int count = std::clamp(n, 0, CLevelResult::kOctaves);
        for (int i = 0; i < count; ++i) {
            result.octaveCentre[i] = static_cast<float>(logger.getBandCenter(i));
            result.octaveValue[i] = level(i);
        }
        result.octaveCount = count;
    }
}
