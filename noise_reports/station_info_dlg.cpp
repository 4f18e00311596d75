/*
 * Carries seven texts between the edit fields of a dialog and its members, in the direction that
 * the CDataExchange object sets; loading and storing them is left to the caller.
 */
#include "noise_reports/station_info_dlg.h"

#include "noise_reports/station_dialog_templates.h"
#include "platform/framework/ddx.h"

CStationInfoDlg::CStationInfoDlg(CWnd* pParent) : CDialog(IDD_STATION_INFO, pParent) {
    RegisterStationDialogTemplates();
}

void CStationInfoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INFO_TITLE, m_title);
    DDX_Text(pDX, IDC_INFO_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_INFO_PLACE, m_place);
    DDX_Text(pDX, IDC_INFO_OPERATOR, m_operator);
    DDX_Text(pDX, IDC_INFO_LICENCE, m_licence);
    DDX_Text(pDX, IDC_INFO_MICROPHONE, m_microphone);
    // The template's hidden date field has no exchange here.
    DDX_Text(pDX, IDC_INFO_CALIBRATION, m_lastCalibration);
}
