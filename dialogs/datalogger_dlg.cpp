/*
 * Takes a duration and a measuring rate, both range-checked when OK is pressed, and labels its
 * controls from the language strings.
 */
#include "dialogs/datalogger_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// Both values start at 0, below the accepted minimum, so OK is refused until the caller or the
// user supplies others.
CDataloggerDlg::CDataloggerDlg(CWnd* pParent)
    : CDialog(IDD_DATALOGGER, pParent), m_fDurationMinutes(0.0f), m_fMeasuresPerMinute(0.0f) {
    RegisterSweepDialogTemplates();
}

void CDataloggerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DLOG_DURATION, m_fDurationMinutes);
    // Each range check follows its own DDX_Text, because a failed check returns the focus to the
    // field exchanged last.
    DDV_MinMaxFloat(pDX, m_fDurationMinutes, 0.01f, 1e8f);
    DDX_Text(pDX, IDC_DLOG_RATE, m_fMeasuresPerMinute);
    DDV_MinMaxFloat(pDX, m_fMeasuresPerMinute, 0.001f, 500.0f);
}

BOOL CDataloggerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000220));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_DLOG_RATE_LABEL, GetLangString(1000218));
    SetDlgItemText(IDC_DLOG_DURATION_LABEL, GetLangString(1000219));
    return TRUE;
}
