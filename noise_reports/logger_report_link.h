#pragma once
// CLoggerReportLink: the noise reports' answer to the long-term logger below them. The application
// installs one (CLoggerReportNeighbour::Install) for its lifetime.
#include "logging/logger_report_neighbour.h"

class CLoggerReportLink : public CLoggerReportNeighbour {
public:
    bool writePegelZeitRows(FILE* file, CSPL_Statistics& logger) override;
    bool writeSPLReport(const CString& statisticsFile, const CString& folder, const CString& pageName,
                        int64_t first, int64_t limit, const CTime& start, CTime* reportStart) override;
    bool createSPLReport(const CString& statisticsFile) override;
    CString getReportIndexPath(const CString& statisticsFile) override;
};
