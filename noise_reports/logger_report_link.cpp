#include "noise_reports/logger_report_link.h"

#include "noise_reports/spl_level_tables.h"

bool CLoggerReportLink::writePegelZeitRows(FILE* file, CSPL_Statistics& logger) {
    if (!file)
        return false;
    ::writePegelZeitRows(file, logger);
    return true;
}
