#pragma once
// CSPL_StatisticsDialogLink: a logger as the level dialogs see it (CMeasurementPointsMemory): its
// wideband configurations, bands, data blocks, block interval and start, read from the logger when
// asked, and the memory estimate of its header. The logger must outlive the link.
#include <memory>

#include "dialogs/measurement_points_memory.h"

class CSPL_Statistics;
class CSPL_MemoryEstimate;

class CSPL_StatisticsDialogLink : public CMeasurementPointsMemory {
public:
    explicit CSPL_StatisticsDialogLink(const CSPL_Statistics& logger);
    ~CSPL_StatisticsDialogLink() override;

    int64_t GetMemoryNeed(int points, bool skipSpectral) const override;
    int GetWidebandCount() const override;
    int GetWidebandWeighting(int index) const override;
    int GetBandCount() const override;
    double GetBandCentre(int index) const override;
    int64_t GetBlockCount() const override;
    double GetBlockInterval() const override;
    CTime GetStartTime() const override;

private:
    const CSPL_Statistics& m_logger;
    std::unique_ptr<CSPL_MemoryEstimate> m_memory;
};
