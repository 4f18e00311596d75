#pragma once
// CRoomPdfReportNeighbour: the PDF report of a finished reverberation measurement, which the
// room-acoustics projects make ("report.data" in the measurement folder and the PDF program started on
// it). Installed at start-up; without it the report runs write no report data and start nothing.
#include "platform/base/cstring.h"

class CReverb_results;
class CWizardReverb_settings;

class CRoomPdfReportNeighbour {
public:
    virtual ~CRoomPdfReportNeighbour() = default;
    // The report of the result in the folder; chartFile empty for the standard chart. Returns 0.
    virtual int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                                     const CReverb_results& result, CString chartFile) = 0;
    // The same, giving the started PDF program's handle for the caller to wait for and close (null when
    // none was started); without its own form the report alone, with nothing to wait for.
    virtual HANDLE StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                                       const CReverb_results& result, CString chartFile) {
        CreateReport_DIN3382(folder, settings, result, chartFile);
        return nullptr;
    }
};

CRoomPdfReportNeighbour* GetRoomPdfReportNeighbour();
void SetRoomPdfReportNeighbour(CRoomPdfReportNeighbour* neighbour);
