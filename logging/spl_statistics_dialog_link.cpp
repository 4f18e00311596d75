/*
 * Answers the level dialogs from the logger's data at the moment of each call, bounding counts and
 * indexes so that a request out of range gets zero instead of reading past an array; the memory
 * need alone comes from an estimate object built once over the same header data.
 */
#include "logging/spl_statistics_dialog_link.h"

#include <algorithm>

#include "logging/spl_memory_estimate.h"
#include "logging/spl_statistics.h"

CSPL_StatisticsDialogLink::CSPL_StatisticsDialogLink(const CSPL_Statistics& logger)
    : m_logger(logger), m_memory(std::make_unique<CSPL_MemoryEstimate>(logger.m_data)) {}

// Defined here because the header only forward-declares CSPL_MemoryEstimate, and unique_ptr needs
// the complete type to delete it.
CSPL_StatisticsDialogLink::~CSPL_StatisticsDialogLink() = default;

int64_t CSPL_StatisticsDialogLink::GetMemoryNeed(int points, bool skipSpectral) const {
    return m_memory->GetMemoryNeed(points, skipSpectral);
}

int CSPL_StatisticsDialogLink::GetWidebandCount() const {
    // The clamp keeps GetWidebandWeighting inside the configuration array: a stored count of 12 is
    // reported as 10.
    return std::clamp(m_logger.m_data.m_nWidebandBlocks, 0, CSPL_Statistics_data::kMaxWidebands);
}

int CSPL_StatisticsDialogLink::GetWidebandWeighting(int index) const {
    return index >= 0 && index < GetWidebandCount() ? m_logger.m_data.m_widebandConfig[index].weighting : 0;
}

int CSPL_StatisticsDialogLink::GetBandCount() const {
    return std::max(0, m_logger.getNumberOfBands());
}

double CSPL_StatisticsDialogLink::GetBandCentre(int index) const {
    return index >= 0 && index < GetBandCount() ? m_logger.getBandCenter(index) : 0.0;
}

int64_t CSPL_StatisticsDialogLink::GetBlockCount() const {
    return std::max<int64_t>(0, m_logger.m_data.m_nDataBlocksCnt.load());
}

double CSPL_StatisticsDialogLink::GetBlockInterval() const {
    return m_logger.m_data.m_dInterval;
}

CTime CSPL_StatisticsDialogLink::GetStartTime() const {
    return m_logger.m_data.m_startTime;
}
