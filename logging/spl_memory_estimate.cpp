#include "logging/spl_memory_estimate.h"

#include <limits>

#include "logging/spl_statistics_data.h"

CSPL_MemoryEstimate::CSPL_MemoryEstimate(const CSPL_Statistics_data& header)
    : m_nBands(header.getNumberOfBands()), m_nWidebands(header.m_nWidebandBlocks) {}

int64_t CSPL_MemoryEstimate::GetMemoryNeed(int points, bool skipSpectral) const {
    const int64_t records = static_cast<int64_t>(skipSpectral ? 0 : m_nBands) + m_nWidebands;
    const int64_t perPoint = records * CSPL_Statistics_data::kBlockLevelsBytes;
    const int64_t n = points > 0 ? points : 0;
    if (perPoint > 0 && n > std::numeric_limits<int64_t>::max() / perPoint)
        return -1;
    return n * perPoint;
}
