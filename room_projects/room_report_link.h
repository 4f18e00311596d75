#pragma once
// CRoomReportLink: the room manager's DIN 3382 PDF report for its users below it: the positions
// dialog's report of the current position on a reverberation wizard record (the one the program
// holds), and the report runs' report of a finished measurement.
#include "common/controls/room_report_neighbour.h"
#include "room/room_pdf_report_neighbour.h"

class CWizardReverb_settings;

class CRoomReportLink : public CRoomReportNeighbour, public CRoomPdfReportNeighbour {
public:
    explicit CRoomReportLink(const CWizardReverb_settings& settings) : m_settings(settings) {}
    int CreateReportForCurrentPosition() override;
    int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                             const CReverb_results& result, CString chartFile) override;
    HANDLE StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                               const CReverb_results& result, CString chartFile) override;

private:
    const CWizardReverb_settings& m_settings;
};
