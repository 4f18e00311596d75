/*
 * Lets the user edit the recording settings, which live in public members and pass to and from the
 * controls in DoDataExchange. The constructor registers the template that the dialog is built
 * from.
 */
#include "dialogs/recorder_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CRecorderDlg::CRecorderDlg(CWnd* pParent) : CDialog(IDD_RECORDER, pParent) {
    RegisterSettingsDialogTemplates();
}

void CRecorderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_REC_RESOLUTION, m_strResolution);
    DDX_Check(pDX, IDC_REC_MP3, m_bConvertToMp3);
    DDX_Text(pDX, IDC_REC_LENGTH, m_dFileLength);
    // Each range check directly follows the exchange of its own field, because a failed check
    // sends the user back to the control exchanged last.
    DDV_MinMaxDouble(pDX, m_dFileLength, 0.001, 2000.0);
    DDX_Check(pDX, IDC_REC_DECIMATE, m_bDecimate4);
    DDX_Check(pDX, IDC_REC_TRIGGER, m_bTrigger);
    DDX_Text(pDX, IDC_REC_LEVEL, m_dTriggerLevel);
    DDV_MinMaxDouble(pDX, m_dTriggerLevel, -100.0, 200.0);
}

BOOL CRecorderDlg::OnInitDialog() {
    // The list must be filled before the base call, whose first data exchange selects the entry
    // matching m_strResolution.
    for (const char* bits : {"8", "16", "24", "32"})
        SendDlgItemMessage(IDC_REC_RESOLUTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(bits));
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000612));
    SetDlgItemText(1464, GetLangString(1000615));
    SetDlgItemText(1465, GetLangString(1000616));
    SetDlgItemText(1466, GetLangString(1000617));
    return TRUE;
}
