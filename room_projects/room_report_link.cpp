/*
 * Passes the DIN 3382 report calls of two neighbour interfaces on to free functions of the same
 * names; the leading :: is needed, as the plain name would find the member itself instead of the
 * free function.
 */
#include "room_projects/room_report_link.h"

#include "room_projects/din3382_report.h"

int CRoomReportLink::CreateReportForCurrentPosition() {
    return ::CreateReportForCurrentPosition(m_settings);
}

int CRoomReportLink::CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                                          const CReverb_results& result, CString chartFile) {
    return ::CreateReport_DIN3382(folder, settings, result, chartFile);
}

HANDLE CRoomReportLink::StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                                            const CReverb_results& result, CString chartFile) {
    return ::StartReport_DIN3382(folder, settings, result, chartFile);
}
