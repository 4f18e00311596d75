/*
 * Edits a sample delay, a channel number and an enable flag; the base class reads and checks them
 * on OK, and the caller finds them in the members.
 */
#include "dialogs/delay_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// The channel starts at 0, outside the accepted 1 to 64, so it has to be set before OK can
// succeed.
CDelayDlg::CDelayDlg(CWnd* pParent) : CDialog(IDD_DELAY, pParent), m_nDelay(0), m_nChannel(0), m_bEnabled(0) {
    RegisterProcessingDialogTemplates();
}

void CDelayDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DELAY_SAMPLES, m_nDelay);
    // The range checks are part of the exchange, so a delay of 1000001 keeps the dialog open.
    DDV_MinMaxInt(pDX, m_nDelay, 0, 1000000);
    DDX_Text(pDX, IDC_DELAY_CHANNEL, m_nChannel);
    DDV_MinMaxInt(pDX, m_nChannel, 1, 64);
    DDX_Check(pDX, IDC_PROC_ENABLED, m_bEnabled);
}

BOOL CDelayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000038));
    SetDlgItemText(IDC_DELAY_LABEL, GetLangString(1000038));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_DELAY_CHANNEL_LABEL, GetLangString(1000141));
    SetDlgItemText(IDC_PROC_ENABLED, GetLangString(1000248));
    SetDlgItemText(IDC_DELAY_UNIT, GetLangString(1000117));
    return TRUE;
}
