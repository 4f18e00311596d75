/*
 * Moves six tone detection numbers between the members and the edit fields of a modal dialog. The
 * constructor registers the templates before the dialog can be shown.
 */
#include "dialogs/stimmfeld_settings_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/framework/ddx.h"

CStimmfeldSettingsDlg::CStimmfeldSettingsDlg(CWnd* pParent)
    : CDialog(IDD_STIMMFELD_SETTINGS, pParent), m_dToneDuration(0.0), m_dSensitivity(0.0),
      m_dUpperFilterFreq(0.0), m_dUpperSearchFreq(0.0), m_dLowerFrequency(0.0), m_dMaxInterruption(0.0) {
    RegisterAnalyserDialogTemplates();
}

void CStimmfeldSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STF_DURATION, m_dToneDuration);
    // Checks the member the line above has just filled, so the pair must stay in this order. The
    // constructor's 0.0 lies below the minimum of 1.0.
    DDV_MinMaxDouble(pDX, m_dToneDuration, 1.0, 4.0);
    DDX_Text(pDX, IDC_STF_SENSITIVITY, m_dSensitivity);
    DDV_MinMaxDouble(pDX, m_dSensitivity, 0.0, 1.0);
    DDX_Text(pDX, IDC_STF_UPPER_FILTER, m_dUpperFilterFreq);
    DDX_Text(pDX, IDC_STF_UPPER_SEARCH, m_dUpperSearchFreq);
    DDX_Text(pDX, IDC_STF_LOWER, m_dLowerFrequency);
    DDX_Text(pDX, IDC_STF_INTERRUPTION, m_dMaxInterruption);
}
