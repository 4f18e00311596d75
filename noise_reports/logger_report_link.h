#pragma once
// CLoggerReportLink: the noise reports' answer to the long-term logger below them. The application
// installs one (CLoggerReportNeighbour::Install) for its lifetime.
#include "logging/logger_report_neighbour.h"

class CLoggerReportLink : public CLoggerReportNeighbour {
public:
    bool writePegelZeitRows(FILE* file, CSPL_Statistics& logger) override;
};
