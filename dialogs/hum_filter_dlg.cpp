/*
 * Exchanges an on/off switch and two frequencies with their controls; the frequencies must lie
 * within 0 to 1e9 Hz before OK is accepted, whether or not the switch is checked.
 */
#include "dialogs/hum_filter_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "platform/framework/ddx.h"

CHumFilterDlg::CHumFilterDlg(CWnd* pParent)
    : CDialog(IDD_HUM_FILTER, pParent), m_bEnabled(0), m_dBaseHz(0.0), m_dMaximumHz(0.0) {
    RegisterProcessingDialogTemplates();
}

void CHumFilterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_HUM_ENABLED, m_bEnabled);
    DDX_Text(pDX, IDC_HUM_BASE, m_dBaseHz);
    DDV_MinMaxDouble(pDX, m_dBaseHz, 0.0, 1e9);
    DDX_Text(pDX, IDC_HUM_MAXIMUM, m_dMaximumHz);
    DDV_MinMaxDouble(pDX, m_dMaximumHz, 0.0, 1e9);
}
