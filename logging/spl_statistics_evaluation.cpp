// CSPL_Statistics: statistics of block ranges and the evaluations built on them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "logging/spl_meter.h"
#include "logging/spl_range_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "noise_reports/records/level_result.h"

namespace {

// One record into a result, the parts of fields only; the sample and block counts are the caller's.
// Each part keeps the operations of the whole accumulation, so that a part gives the same bits alone.
void Accumulate(CSPL_StatisticsResult& s, const CSPL_BlockLevels& r, double d, double f, unsigned fields) {
    // Energies take the power factor d, amplitudes its root f. A marker gain of 6 dB gives d =
    // 3.98 and f = 2.0, so both rise by the same 6 dB.
    if (fields & CSPL_Statistics::kStatEnergy) {
        const double energy = d * r.energyBlock;
        s.sum.energyBlock += energy;
        s.minimum.energyBlock = std::min(s.minimum.energyBlock, energy);
        s.maximum.energyBlock = std::max(s.maximum.energyBlock, energy);
    }
    if (fields & CSPL_Statistics::kStatFast) {
        const double fast = f * r.rmsFast;
        s.sum.rmsFast += fast;
        s.minimum.rmsFast = std::min(s.minimum.rmsFast, fast);
        s.maximum.rmsFast = std::max(s.maximum.rmsFast, fast);
    }
    if (fields & CSPL_Statistics::kStatSlow) {
        const double slow = f * r.rmsSlow;
        s.sum.rmsSlow += slow;
        s.minimum.rmsSlow = std::min(s.minimum.rmsSlow, slow);
        s.maximum.rmsSlow = std::max(s.maximum.rmsSlow, slow);
    }
    if (fields & CSPL_Statistics::kStatOtherDetectors) {
        s.sum.sampleStats.merge(r.sampleStats, f);
        s.sum.impulseStats.merge(r.impulseStats, f);
        s.sum.fastStats.merge(r.fastStats, f);
    }
    if (fields & CSPL_Statistics::kStatSlowDetector)
        s.sum.slowStats.merge(r.slowStats, f);
    // The peak is the larger magnitude of the two extremes: splMin -0.8 and splMax 0.5 give 0.8.
    if (fields & CSPL_Statistics::kStatPeak)
        s.maximum.splMax = std::max(s.maximum.splMax, std::max(std::fabs(f * r.splMin), std::fabs(f * r.splMax)));
}

// Turns the sums into results: the fast and slow values become arithmetic means over the counted
// blocks, while the energy stays a sum. The block count must be set before this call; a count of
// zero gives zeros instead of a division by zero.
void Finish(CSPL_StatisticsResult& s) {
    s.sum.sampleStats.finish();
    s.sum.impulseStats.finish();
    s.sum.fastStats.finish();
    s.sum.slowStats.finish();
    if (s.blocks > 0) {
        s.sum.rmsFast /= static_cast<double>(s.blocks);
        s.sum.rmsSlow /= static_cast<double>(s.blocks);
    } else {
        s.sum.rmsFast = s.sum.rmsSlow = 0.0;
    }
    s.sum.energyTotal = s.sum.energyBlock;
}

// The meters of one call: one per wideband channel and, unless left out, band of the logger.
struct TemporaryMeters {
    // The vector owns the meters and frees them with this object; the plain pointer arrays are the
    // form setResultDataMarkerGain and the fill functions take. Slots beyond the allocated
    // channels stay null.
    explicit TemporaryMeters(const CSPL_Statistics& logger, bool withBands = true) {
        const int w = std::clamp(logger.m_data.m_nWidebandsAllocated, 0, CSPL_Statistics::kWidebandMeters);
        const int b = withBands ? std::clamp(logger.m_data.m_nBandsAllocated, 0, CSPL_Statistics::kBandMeters) : 0;
        for (int i = 0; i < w; ++i)
            owned.push_back(std::make_unique<CSPL_Meter>()), wideband[i] = owned.back().get();
        for (int i = 0; i < b; ++i)
            owned.push_back(std::make_unique<CSPL_Meter>()), band[i] = owned.back().get();
        widebands = w;
    }
    std::vector<std::unique_ptr<CSPL_Meter>> owned;
    CSPL_Meter* wideband[CSPL_Statistics::kWidebandMeters] = {};
    CSPL_Meter* band[CSPL_Statistics::kBandMeters] = {};
    int widebands = 0;
};

} // namespace

// Gathers first to last, both included, into one result per channel, widebands first and bands
// after them, so results needs room for that many up to kResults. When fields is given it holds
// one mask per channel, in the same order.
void CSPL_Statistics::computeStatistics(CSPL_StatisticsResult* results, int64_t first, int64_t last,
                                        bool ignoreMarkers, const unsigned* fields) const {
    if (!results)
        return;
    const int channels = std::min(m_data.m_nWidebandsAllocated + m_data.m_nBandsAllocated, kResults);
    // Cleared before the range is checked, so that an empty range returns empty results and not
    // those of an earlier call.
    for (int j = 0; j < channels; ++j)
        results[j].clear();
    if (!ClampRange(getUsableBlocks() - 1, first, last))
        return;
    // The results to gather and their parts: with a mask the records of the others are never touched.
    std::vector<int> gathered;
    std::vector<unsigned> parts;
    for (int j = 0; j < channels; ++j) {
        const unsigned mask = fields ? fields[j] & kStatAll : kStatAll;
        if (mask != 0) {
            gathered.push_back(j);
            parts.push_back(mask);
        }
    }
    const size_t n = gathered.size();
    const CTimeMarkerList& markers = m_data.m_markers;
    const bool useMarkers = !ignoreMarkers && markers.m_enable && markers.getCount() > 0;
    const double fi = m_data.m_dIntervalFast;
    const int64_t allocated = m_data.m_nBlocksAllocated;
    int64_t totalSamples = 0, blocks = 0;
    for (int64_t k = first; k <= last; ++k) {
        double d = 1.0, f = 1.0;
        if (useMarkers) {
            const double t = static_cast<double>(k) * fi;
            if (!markers.isIncluded(t))
                continue;
            // A gain of 0 dB keeps both factors at exactly 1 and saves the pow and sqrt calls. A
            // gain of 3 dB gives d = 1.995 and f = 1.413.
            const double gain = markers.getGainAt(t);
            if (gain != 0.0) {
                d = std::pow(10.0, gain / 10.0);
                f = std::sqrt(d);
            }
        }
        // Block numbers run on while the storage is a ring: with 1000 blocks allocated, block 2500
        // lies in slot 500.
        const CSPL_Block& block = m_blocks[static_cast<size_t>(k % allocated)];
        // Skipped ahead of the counters, as are blocks the markers exclude, so neither their
        // samples nor their number enter the means.
        if (!block.levels)
            continue;
        for (size_t i = 0; i < n; ++i)
            Accumulate(results[gathered[i]], block.levels[gathered[i]], d, f, parts[i]);
        totalSamples += block.samples;
        blocks += 1;
    }
    // The counts go to the channels left out by a mask as well; their level fields hold only what
    // clear and Finish give.
    for (int j = 0; j < channels; ++j) {
        results[j].totalSamples = totalSamples;
        results[j].blocks = blocks;
        Finish(results[j]);
    }
}

// Works on the object's own meters, which are created on first use and kept for the next call,
// whereas the two variants below use meters that live for one call and leave these untouched.
void CSPL_Statistics::evaluateRange(int64_t first, int64_t last) {
    const int w = std::clamp(m_data.m_nWidebandsAllocated, 0, kWidebandMeters);
    const int b = std::clamp(m_data.m_nBandsAllocated, 0, kBandMeters);
    for (int i = 0; i < w; ++i)
        if (!m_widebandMeters[i])
            m_widebandMeters[i] = new CSPL_Meter();
    for (int i = 0; i < b; ++i)
        if (!m_bandMeters[i])
            m_bandMeters[i] = new CSPL_Meter();
    setResultDataMarkerGain(first, last, *this, m_widebandMeters, m_bandMeters, false);
    fillLevelSummaryFromMeters(m_widebandMeters, w, m_summary);
}

void CSPL_Statistics::evaluateRangeToSummary(int64_t first, int64_t last, CLevelSummary& summary,
                                             CTimeMarker* bandLevels) {
    // The summary reads a few values of the Z, A and C records; the bands only for bandLevels.
    TemporaryMeters meters(*this, bandLevels != nullptr);
    setResultDataMarkerGain(first, last, *this, meters.wideband, meters.band, true, true);
    fillLevelSummaryFromMeters(meters.wideband, meters.widebands, summary);
    if (!bandLevels)
        return;
    // Three limits apply: the band table, the bands that have records, and the marker's fixed
    // arrays. The smallest one wins.
    const int n = std::clamp(std::min(getNumberOfBands(), m_data.m_nBandsAllocated), 0, CTimeMarker::kBands);
    bandLevels->m_bandHeader = getBandsPerOctave();
    bandLevels->m_bandCount = n;
    for (int i = 0; i < n; ++i) {
        bandLevels->m_bandCentre[i] = static_cast<float>(getBandCenter(i));
        // TemporaryMeters stops at kBandMeters, so a band beyond it has no meter and gets 0.
        bandLevels->m_bandValue[i] = meters.band[i] ? static_cast<float>(meters.band[i]->getValue(5)) : 0.0f;
    }
}

void CSPL_Statistics::evaluateRangeToLevelResult(int64_t first, int64_t last, CLevelResult& result) {
    TemporaryMeters meters(*this);
    setResultDataMarkerGain(first, last, *this, meters.wideband, meters.band, true);
    fillLevelResultFromMeters(meters.wideband, meters.widebands, result);
    fillLevelResultBands(*this, meters.band, result);
}

// Fills the summary and the band levels of the markers other than wave markers from the blocks
// they cover. The fast interval is the divisor, hence the early return when it is zero, negative
// or not a number.
void CSPL_Statistics::evaluateMarkers() {
    const double fi = m_data.m_dIntervalFast;
    if (!(fi > 0.0))
        return;
    // Converting a double that does not fit into 64 bits is undefined, so infinite, NaN and huge
    // positions become -1 instead. Other values are cut towards zero.
    auto blockOf = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 9e18 ? static_cast<int64_t>(v) : int64_t{-1};
    };
    CTimeMarkerList& markers = m_data.m_markers;
    for (int i = 0; i < markers.getCount(); ++i) {
        CTimeMarker& m = markers[i];
        if (m.m_type == TIME_MARKER_WAVE)
            continue;
        const int64_t first = blockOf(m.m_start / fi);
        // The last block is included: at 0.1 s, a start of 2 s and a duration of 1 s give blocks
        // 20 to 30. A duration shorter than one interval gives a single block.
        const int64_t last = first + blockOf(m.m_duration / fi);
        evaluateRangeToSummary(first, last, m.m_summary, &m);
        m.setStartTimeFromBase(m_data.m_startTimeBlock);
    }
}
