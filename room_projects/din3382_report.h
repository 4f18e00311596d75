#pragma once
// The DIN 3382 PDF report of one measurement: its report data ("report.data" in the measurement folder,
// with the room description, the third-octave T20 table and the wide-band result) and the start of the
// PDF program Leafrend on it, which writes the PDF into the same folder. CreateReport_DIN3382 waits for
// nothing; a caller that packs the folder afterwards takes the program's handle from
// StartReport_DIN3382 and waits for it.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CWizardReverb_settings;
class CReverb_results;
class CReportData;

// Fills the report data of the result (the chart file empty: "reverb.png"). The room description is
// read from the description file of the settings' section.
void FillReport_DIN3382(CReportData& data, const CWizardReverb_settings& settings,
                        const CReverb_results& result, const CString& chartFile);
// Writes "report.data" and "test.bat" (the call once more, for the user) into the folder and starts
// Leafrend; a missing program is reported and the start tried all the same. Returns 0.
int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                         const CReverb_results& result, CString chartFile);
// The same, giving the started program's handle (null when it could not be started) for the caller to
// wait for and close.
HANDLE StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                           const CReverb_results& result, CString chartFile);
// The report of the current position of the settings, from its first channel's result file. Returns 0.
int CreateReportForCurrentPosition(const CWizardReverb_settings& settings);

// The program file started: "leafrend" in the program's folder, or in the folder set here (tests; an
// empty folder returns to the program's).
CString GetLeafrendPath();
void SetLeafrendFolder(const CString& folder);
