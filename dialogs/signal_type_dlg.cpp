/*
 * Asks for one kind of decay signal through a radio group, with m_nSignalType carrying the choice
 * in and out.
 */
#include "dialogs/signal_type_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"

CSignalTypeDlg::CSignalTypeDlg(CWnd* pParent) : CDialog(IDD_SIGNAL_TYPE, pParent) {
    RegisterSettingsDialogTemplates();
}

void CSignalTypeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The id must be that of the group's first button: the index counts from there, and -1 leaves
    // every button unchecked.
    DDX_Radio(pDX, IDC_SIG_IMPULSE, m_nSignalType);
}
