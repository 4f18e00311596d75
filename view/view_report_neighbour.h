#pragma once
// CViewReportNeighbour: what the measurement view's report commands use of the noise reports: the
// engine's level logger as those commands see it and the report threads, which they start with the
// view as parameter. The noise reports install one at start-up; without it the report commands are
// disabled and do nothing.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/win_thread.h"

class CViewReportNeighbour {
public:
    virtual ~CViewReportNeighbour() = default;

    // The engine's logger: auto-save (long-term) mode 1, the "DIN15905 on" switch, the stored blocks.
    virtual int GetAutoSaveMode() = 0;
    virtual bool IsDIN15905On() = 0;
    virtual int64_t GetStoredBlocks() = 0;
    // Writes the DIN 15905 export of the logger; the page to open.
    virtual CString exportDIN15905() = 0;
    // The logger's statistics file and its CSV exports at the path; the export's result.
    virtual int exportAll(const CString& path) = 0;

    // The threads of the level report and of the sound-power report (parameter: the view) and of the
    // averaged level report (parameter: its statistics job).
    virtual AFX_THREADPROC GetLevelReportThreadProc() = 0;
    virtual AFX_THREADPROC GetSoundPowerReportThreadProc() = 0;
    virtual AFX_THREADPROC GetAverageLevelReportThreadFunc() = 0;
};

// The installed report neighbour, or null.
CViewReportNeighbour* GetViewReportNeighbour();
void SetViewReportNeighbour(CViewReportNeighbour* reports);
