/*
 * Passes the start-up choice, its file name and two switches between members and controls;
 * m_nStartup counts from the radio group's first button, with -1 for none selected.
 */
#include "dialogs/preferences_dlg.h"

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/ddx.h"

CPreferencesDlg::CPreferencesDlg(CWnd* pParent) : CDialog(IDD_PREFERENCES, pParent) {
    RegisterShellDialogTemplates();
}

void CPreferencesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PREF_DEFAULT_SETTINGS, m_nStartup);
    DDX_Text(pDX, IDC_PREF_FILE, m_strFile);
    DDX_Check(pDX, IDC_PREF_DISABLE_CURSOR, m_bDisableCursor);
    DDX_Check(pDX, IDC_PREF_DISABLE_METER, m_bDisableMeter);
}
