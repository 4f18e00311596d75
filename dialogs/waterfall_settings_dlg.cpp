/*
 * Edits the axis limits, time span and switches of a waterfall plot. A stop time below zero stands
 * for the full span: OnInitDialog turns it into a ticked box, and OnOK turns the ticked box back
 * into -1.0.
 */
#include "dialogs/waterfall_settings_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CWaterfallSettingsDlg::CWaterfallSettingsDlg(CWnd* pParent)
    : CDialog(IDD_WATERFALL_SETTINGS, pParent), m_nXLog(0), m_fYMax(0.0f), m_fYMin(0.0f), m_fXMax(0.0f),
      m_fXMin(0.0f), m_dStart(0.0), m_dStop(0.0), m_nYLog(1), m_nFullSpan(0), m_nInvert(0), m_nNormalise(0) {
    RegisterAnalyserDialogTemplates();
}

void CWaterfallSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WF_X_LOG, m_nXLog);
    DDX_Text(pDX, IDC_WF_Y_MAX, m_fYMax);
    DDX_Text(pDX, IDC_WF_Y_MIN, m_fYMin);
    DDX_Text(pDX, IDC_WF_X_MAX, m_fXMax);
    DDX_Text(pDX, IDC_WF_X_MIN, m_fXMin);
    DDX_Text(pDX, IDC_WF_START, m_dStart);
    DDV_MinMaxDouble(pDX, m_dStart, 0.0, 100.0);
    DDX_Text(pDX, IDC_WF_STOP, m_dStop);
    // The minimum is -1.0 rather than 0.0 so that the full-span marker passes the check.
    DDV_MinMaxDouble(pDX, m_dStop, -1.0, 100.0);
    DDX_Check(pDX, IDC_WF_Y_LOG, m_nYLog);
    DDX_Check(pDX, IDC_WF_FULL_SPAN, m_nFullSpan);
    DDX_Check(pDX, IDC_WF_INVERT, m_nInvert);
    DDX_Check(pDX, IDC_WF_NORMALISE, m_nNormalise);
}

BOOL CWaterfallSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangStringUpper(1000247));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_WF_ZOOM_GROUP, GetLangString(1000261));
    SetDlgItemText(IDC_WF_TIME_GROUP, GetLangString(1000031));
    SetDlgItemText(IDC_WF_FULL_SPAN, GetLangString(1000277));
    SetDlgItemText(IDC_WF_INVERT, GetLangString(1000278));
    // Set before UpdateData(FALSE), which is what carries the changed flag to the check box.
    if (m_dStop < 0.0)
        m_nFullSpan = 1;
    UpdateData(FALSE);
    return TRUE;
}

void CWaterfallSettingsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Has to follow UpdateData(TRUE), which would otherwise overwrite the marker with the number
    // in the stop field.
    if (m_nFullSpan)
        m_dStop = -1.0;
    // Closes directly, because CDialog::OnOK would run the data exchange again and replace -1.0
    // with the field's text.
    EndDialog(IDOK);
}
