#pragma once
// CSPL_MemoryEstimate: the memory a long-term recording takes when loaded with a number of points: the
// block buffer a logger with the recording's header would allocate for them, with or without the band
// table (one level record per band and wideband and block).
#include <memory>

#include "dialogs/measurement_points_memory.h"

class CSPL_Statistics_data;

class CSPL_MemoryEstimate : public CMeasurementPointsMemory {
public:
    explicit CSPL_MemoryEstimate(const CSPL_Statistics_data& header);
    ~CSPL_MemoryEstimate() override;
    int64_t GetMemoryNeed(int points, bool skipSpectral) const override;

private:
    // Copies of the header's set-up, one with its band table and one without.
    std::unique_ptr<CSPL_Statistics_data> m_withBands;
    std::unique_ptr<CSPL_Statistics_data> m_withoutBands;
};
