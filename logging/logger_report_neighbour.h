#pragma once
// CLoggerReportNeighbour: what the long-term logger asks of the noise reports above it. The reports
// install their implementation at start-up; without one, the calls write nothing.
#include <cstdio>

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

    // The installed neighbour (never null: a neighbour without reports when none is installed).
    static CLoggerReportNeighbour& Get();
    // Installs a neighbour (null: none); the caller keeps it alive while installed.
    static void Install(CLoggerReportNeighbour* neighbour);
};
