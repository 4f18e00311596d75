#include "room_projects/jobs/reverb_statistics_job.h"

#include <atomic>

namespace {

std::atomic<ReverbStatisticsStartFunc> g_start{nullptr};

} // namespace

CReverbStatisticsJob::CReverbStatisticsJob() : m_reportName("statistic.csv") {
    m_threadParam = this;
}

CReverbStatisticsJob::~CReverbStatisticsJob() {
    requestStop();
    waitForWorkerEnd();
}

ReverbStatisticsStartFunc GetReverbStatisticsStart() {
    return g_start.load();
}

void SetReverbStatisticsStart(ReverbStatisticsStartFunc start) {
    g_start.store(start);
}
