#include "room_projects/jobs/reverb_statistics_job.h"

CReverbStatisticsJob::CReverbStatisticsJob() : m_reportName("statistic.csv") {
    m_threadParam = this;
}

CReverbStatisticsJob::~CReverbStatisticsJob() {
    requestStop();
    waitForWorkerEnd();
}
