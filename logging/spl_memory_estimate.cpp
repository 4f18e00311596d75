/*
 * Answers how much memory a number of points would need by setting that number in a private copy
 * of the header and asking the copy for its allocation size.
 */
#include "logging/spl_memory_estimate.h"

#include <algorithm>

#include "logging/spl_statistics_data.h"

namespace {

std::unique_ptr<CSPL_Statistics_data> CopyOf(const CSPL_Statistics_data& header, bool bands) {
    auto copy = std::make_unique<CSPL_Statistics_data>();
    copy->copySettings(header);
    // The buffer of a loaded recording depends on its auto-save set-up as well.
    copy->m_autosave_mode = header.m_autosave_mode;
    copy->m_dAutosaveInterval = header.m_dAutosaveInterval;
    if (!bands)
        copy->m_bands.setNumberOfBands(0);
    return copy;
}

} // namespace

CSPL_MemoryEstimate::CSPL_MemoryEstimate(const CSPL_Statistics_data& header)
    : m_withBands(CopyOf(header, true)), m_withoutBands(CopyOf(header, false)) {}

CSPL_MemoryEstimate::~CSPL_MemoryEstimate() = default;

int64_t CSPL_MemoryEstimate::GetMemoryNeed(int points, bool skipSpectral) const {
    // The const method can write to the copies because they are held by pointer. Each call
    // overwrites m_nDataBlocks, so concurrent calls on one object need a lock.
    CSPL_Statistics_data& d = skipSpectral ? *m_withoutBands : *m_withBands;
    d.m_nDataBlocks = std::max(points, 0);
    return d.getBytesToAllocate();
}
