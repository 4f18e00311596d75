#pragma once
// CSPL_ReportThreadParam: what one scheduled report run gets: its logger and the name (no folder) of
// the auto-save file just saved. The run owns its parameter. From construction until release (or
// destruction) the run is counted at the logger's report gate, so the logger outlives it; after release
// the run must not touch the logger.
//
// ThreadFuncSPL_Report: one report run on the calling thread: the period report, the day, week and
// month aggregates that are due with their reports, then the upload of the report folders it made. It
// takes ownership of a CSPL_ReportThreadParam made with new and returns 0.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CSPL_Statistics;

class CSPL_ReportThreadParam {
public:
    CSPL_ReportThreadParam(CSPL_Statistics& logger, const CString& fileName);
    ~CSPL_ReportThreadParam();
    CSPL_ReportThreadParam(const CSPL_ReportThreadParam&) = delete;
    CSPL_ReportThreadParam& operator=(const CSPL_ReportThreadParam&) = delete;

    void release();

    CSPL_Statistics* m_logger;
    CString m_fileName;

private:
    bool m_counted = true;
};

DWORD ThreadFuncSPL_Report(LPVOID param);
