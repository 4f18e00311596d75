// CSPL_Statistics::CopyDecimate: blocks of this logger merged into coarser blocks of another.
#include <algorithm>
#include <cmath>
#include <vector>

#include "logging/spl_statistics.h"
#include "platform/system/debug_output.h"

namespace {

// Tolerance of the merge ratio: 3 / 0.3 is 10.000000000000002 in doubles, and that must still merge 10.
constexpr double kRatioSlack = 1e-9;

CSPL_BlockLevels Accumulator() {
    CSPL_BlockLevels a;
    a.energyTotal = a.energyBlock = 0.0;
    a.rmsFast = a.rmsSlow = a.splMax = -1e99;
    a.splMin = 1e99;
    return a;
}

} // namespace

int64_t CSPL_Statistics::CopyDecimateGroup(double sourceInterval, double newInterval) {
    const double n = newInterval > 0.0 ? newInterval : sourceInterval;
    const double ratio = sourceInterval > 0.0 ? n / sourceInterval : 1.0;
    // A block is written once the merged count reaches the ratio (the loop below).
    const double least = ratio * (1.0 - kRatioSlack);
    if (!(least > 1.0))
        return 1;
    return least < 1e9 ? static_cast<int64_t>(std::ceil(least)) : int64_t{1000000000};
}

int64_t CSPL_Statistics::CopyDecimate(CSPL_Statistics* dest, int64_t writeIndex, double newInterval,
                                      int64_t first, int64_t count, int64_t* nextWriteIndex) {
    if (!dest || dest == this) {
        if (nextWriteIndex)
            *nextWriteIndex = writeIndex;
        return writeIndex;
    }
    writeIndex = std::max<int64_t>(writeIndex, 0);
    const double s = m_data.m_dIntervalFast;
    const double n = newInterval > 0.0 ? newInterval : s;
    // The source range, within what the ring holds.
    const int64_t usable = getUsableBlocks();
    first = std::max<int64_t>(first, 0);
    if (count < 0 || count > usable - first)
        count = std::max<int64_t>(usable - first, 0);
    const double ratio = s > 0.0 ? n / s : 1.0;
    const double wanted = static_cast<double>(count) / ratio;
    const int64_t needed = writeIndex + static_cast<int64_t>(wanted * (1.0 + kRatioSlack));

    CSPL_Statistics_data& dd = dest->m_data;
    if (!dest->m_blocks && needed > 0) {
        // A new aggregate. Its preparation touches no files: it must not take over the growing file of
        // a logger that runs on the same channel.
        dd.copySettings(m_data);
        dd.m_nDataBlocks = needed;
        dest->allocateBlocks();
        dd.resetCounters();
        dd.m_nDataBlocksCnt = writeIndex;
    }
    dd.m_dIntervalFast = n;

    int64_t write = writeIndex;
    if (dest->m_blocks && count > 0) {
        const int widebands = std::min(m_data.m_nWidebandsAllocated, dd.m_nWidebandsAllocated);
        const int bands = std::min(m_data.m_nBandsAllocated, dd.m_nBandsAllocated);
        const int srcWidebands = m_data.m_nWidebandsAllocated;
        const int dstWidebands = dd.m_nWidebandsAllocated;
        const int records = widebands + bands;
        std::vector<CSPL_BlockLevels> acc(static_cast<size_t>(records), Accumulator());
        int64_t samples = 0;
        int merged = 0;
        const int64_t capacity = dd.m_nBlocksAllocated;
        int64_t consumed = 0;
        for (int64_t k = first; k < first + count; ++k) {
            if (write >= capacity)
                break;
            const CSPL_Block* src = getBlock(k);
            if (!src || !src->levels)
                break;
            for (int r = 0; r < records; ++r) {
                // Wideband r, or band r - widebands at its own place in either logger.
                const CSPL_BlockLevels& x = src->levels[r < widebands ? r : srcWidebands + (r - widebands)];
                CSPL_BlockLevels& a = acc[static_cast<size_t>(r)];
                a.energyTotal += x.energyTotal;
                a.energyBlock += x.energyBlock;
                a.rmsFast = std::max(a.rmsFast, x.rmsFast);
                a.rmsSlow = std::max(a.rmsSlow, x.rmsSlow);
                a.splMax = std::max(a.splMax, x.splMax);
                a.splMin = std::min(a.splMin, x.splMin);
            }
            samples += src->samples;
            ++merged;
            if (static_cast<double>(merged) >= ratio * (1.0 - kRatioSlack)) {
                CSPL_Block* out = dest->getBlock(write);
                // Records the source has no counterpart for stay cleared.
                for (int r = 0; r < dstWidebands + dd.m_nBandsAllocated; ++r)
                    out->levels[r] = CSPL_BlockLevels();
                for (int r = 0; r < records; ++r)
                    out->levels[r < widebands ? r : dstWidebands + (r - widebands)] =
                        acc[static_cast<size_t>(r)];
                out->samples = samples;
                std::fill(acc.begin(), acc.end(), Accumulator());
                samples = 0;
                merged = 0;
                ++write;
                consumed = k - first + 1;
            }
        }
        if (write >= capacity && consumed < count) {
            CString line;
            line.Format("CopyDecimate: the destination holds %lld blocks; %lld source blocks dropped\n",
                        static_cast<long long>(capacity), static_cast<long long>(count - consumed));
            OutputDebugString(line);
        }
    }
    if (write > dd.m_nDataBlocksCnt.load())
        dd.m_nDataBlocksCnt = write;
    if (nextWriteIndex)
        *nextWriteIndex = write;
    return write;
}
