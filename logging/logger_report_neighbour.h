#pragma once
// CLoggerReportNeighbour: what the long-term logger asks of the noise reports above it. The reports
// install their implementation at start-up; without one, the calls write nothing.
#include <cstdint>
#include <cstdio>

#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CSPL_Statistics;

class CLoggerReportNeighbour {
public:
    virtual ~CLoggerReportNeighbour() = default;

    // The rows of the level-over-time table of the logger into an open file; false when nothing was
    // written (no reports installed).
    virtual bool writePegelZeitRows(FILE* file, CSPL_Statistics& logger) {
        (void)file, (void)logger;
        return false;
    }

    // The report page of a statistics file (first and limit as the loader takes them; -1 and -1: the
    // whole file) into folder/pageName, written by a report chart object with the clock display on and
    // its time range set to start; reportStart, when given, receives the chart object's start time.
    // false when nothing was written (no reports installed; reportStart is then left as it is).
    virtual bool writeSPLReport(const CString& statisticsFile, const CString& folder, const CString& pageName,
                                int64_t first, int64_t limit, const CTime& start, CTime* reportStart) {
        (void)statisticsFile, (void)folder, (void)pageName, (void)first, (void)limit, (void)start,
            (void)reportStart;
        return false;
    }
    // The report folder beside a statistics file with its page "index.html"; false when nothing was
    // written.
    virtual bool createSPLReport(const CString& statisticsFile) {
        (void)statisticsFile;
        return false;
    }
    // The index page of the report folder of a statistics file; empty without reports.
    virtual CString getReportIndexPath(const CString& statisticsFile) {
        (void)statisticsFile;
        return CString();
    }

    // The installed neighbour (never null: a neighbour without reports when none is installed).
    static CLoggerReportNeighbour& Get();
    // Installs a neighbour (null: none); the caller keeps it alive while installed.
    static void Install(CLoggerReportNeighbour* neighbour);
};
