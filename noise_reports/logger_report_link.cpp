#include "noise_reports/logger_report_link.h"

#include <memory>

#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_index_path.h"
#include "noise_reports/spl_level_tables.h"

bool CLoggerReportLink::writePegelZeitRows(FILE* file, CSPL_Statistics& logger) {
    if (!file)
        return false;
    ::writePegelZeitRows(file, logger);
    return true;
}

bool CLoggerReportLink::writeSPLReport(const CString& statisticsFile, const CString& folder,
                                       const CString& pageName, int64_t first, int64_t limit,
                                       const CTime& start, CTime* reportStart) {
    auto report = std::make_unique<CAudioFileReport>();
    report->m_clockDisplay = 1;
    report->setTimeRange(start);
    if (reportStart)
        *reportStart = report->getStartTime();
    report->writeSPLReport(statisticsFile, folder, pageName, first, limit);
    return true;
}

bool CLoggerReportLink::createSPLReport(const CString& statisticsFile) {
    auto report = std::make_unique<CAudioFileReport>();
    report->m_clockDisplay = 1;
    report->createSPLReport(statisticsFile);
    return true;
}

CString CLoggerReportLink::getReportIndexPath(const CString& statisticsFile) {
    return ::getReportIndexPath(statisticsFile);
}
