#pragma once
// CSPL_MemoryEstimate: the memory a long-term recording takes when loaded with a number of points, from
// its header's band and wideband counts (one level record per band and wideband and point).
#include "dialogs/measurement_points_memory.h"

class CSPL_Statistics_data;

class CSPL_MemoryEstimate : public CMeasurementPointsMemory {
public:
    explicit CSPL_MemoryEstimate(const CSPL_Statistics_data& header);
    int64_t GetMemoryNeed(int points, bool skipSpectral) const override;

private:
    int m_nBands = 0;
    int m_nWidebands = 0;
};
