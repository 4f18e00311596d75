/*
 * Edits the settings of the input trigger. Check boxes, numbers and the radio pair pass through
 * DoDataExchange, whereas mode and channel are combo boxes that OnInitDialog fills and OnOK reads
 * back as list indexes. Apart from "RMS" and the channel numbers, the texts set here come from the
 * language table.
 */
#include "dialogs/trigger_settings_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// m_nOneShot starts at -1, which leaves both radio buttons clear unless the caller sets 0 or 1.
CTriggerSettingsDlg::CTriggerSettingsDlg(CWnd* pParent)
    : CDialog(IDD_TRIGGER_SETTINGS, pParent), m_nMode(0), m_bNegativeSlope(0), m_dThreshold(0.0),
      m_bScopeOnly(1), m_nChannel(0), m_nOneShot(-1), m_bBelowThreshold(0), m_dDelayMs(0.0) {
    RegisterDisplayDialogTemplates();
}

void CTriggerSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TRG_NEGATIVE, m_bNegativeSlope);
    DDX_Text(pDX, IDC_TRG_THRESHOLD, m_dThreshold);
    DDX_Check(pDX, IDC_TRG_SCOPE_ONLY, m_bScopeOnly);
    // Takes the first button of the group and exchanges a position, not an id: 0 is one shot, 1 is
    // continuous.
    DDX_Radio(pDX, IDC_TRG_ONE_SHOT, m_nOneShot);
    DDX_Check(pDX, IDC_TRG_BELOW, m_bBelowThreshold);
    DDX_Text(pDX, IDC_TRG_DELAY, m_dDelayMs);
}

BOOL CTriggerSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list shows 1 to 64 but the member holds the index, so m_nChannel 0 selects "1" and 63
    // selects "64".
    for (int i = 1; i <= 64; ++i) {
        CString s;
        s.Format("%i", i);
        SendDlgItemMessage(IDC_TRG_CHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
    SendDlgItemMessage(IDC_TRG_CHANNEL, CB_SETCURSEL, static_cast<WPARAM>(m_nChannel), 0);
    // The order defines the meaning of m_nMode, as the list index is stored directly; "RMS" is 3.
    // Inserting an entry in the middle would shift stored modes.
    const CString modes[] = {GetLangString(1000028), GetLangString(1000026), GetLangString(1000029), "RMS"};
    for (const CString& m : modes)
        SendDlgItemMessage(IDC_TRG_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.GetString()));
    SendDlgItemMessage(IDC_TRG_MODE, CB_SETCURSEL, static_cast<WPARAM>(m_nMode), 0);
    SetWindowText(GetLangString(1000368));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    const struct {
        int control, text;
    } texts[] = {{659, 1000141},
                 {669, 1000376},
                 {IDC_TRG_NEGATIVE, 1000369},
                 {IDC_TRG_ONE_SHOT, 1000370},
                 {IDC_TRG_CONTINUOUS, 1000371},
                 {IDC_TRG_SCOPE_ONLY, 1000372},
                 {670, 1000373},
                 {IDC_TRG_BELOW, 1000374},
                 {658, 1000375}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}

void CTriggerSettingsDlg::OnOK() {
    // The combo boxes are not part of DoDataExchange, so they are read here while the controls
    // still exist.
    m_nMode = static_cast<int>(SendDlgItemMessage(IDC_TRG_MODE, CB_GETCURSEL, 0, 0));
    m_nChannel = static_cast<int>(SendDlgItemMessage(IDC_TRG_CHANNEL, CB_GETCURSEL, 0, 0));
    CDialog::OnOK();
}
