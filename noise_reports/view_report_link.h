#pragma once
// CViewReportLink: the noise reports' answer to the measurement view's report commands: the engine's
// first channel logger and the report threads. The application installs one for its lifetime.
#include "view/view_report_neighbour.h"

class CViewReportLink : public CViewReportNeighbour {
public:
    int GetAutoSaveMode() override;
    bool IsDIN15905On() override;
    int64_t GetStoredBlocks() override;
    CString exportDIN15905() override;
    int exportAll(const CString& path) override;
    AFX_THREADPROC GetLevelReportThreadProc() override;
    AFX_THREADPROC GetSoundPowerReportThreadProc() override;
    AFX_THREADPROC GetAverageLevelReportThreadFunc() override;
};
