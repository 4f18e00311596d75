/*
 * Fills in the question for an occupied overlay slot and hands back the chosen radio button's
 * position in m_nChoice, where -1 means that none is selected.
 */
#include "dialogs/overlay_exists_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

COverlayExistsDlg::COverlayExistsDlg(CWnd* pParent)
    : CDialog(IDD_OVERLAY_EXISTS, pParent), m_nSlot(0), m_nChoice(-1) {
    RegisterDisplayDialogTemplates();
}

void COverlayExistsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OVL_CHOICE, m_nChoice);
    DDX_Text(pDX, IDC_OVL_MESSAGE, m_strMessage);
}

BOOL COverlayExistsDlg::OnInitDialog() {
    // Has to come before the base call, which copies the members into the controls; slot 0 is
    // shown as 1.
    m_strMessage.Format(GetLangString(1000106), m_nSlot + 1);
    CDialog::OnInitDialog();
    SetWindowText(GetLangStringUpper(1000356));
    SetDlgItemText(IDC_OVL_CHOICE, GetLangString(1000356));
    SetDlgItemText(IDC_OVL_ADD, GetLangString(1000357));
    SetDlgItemText(IDC_OVL_SUBTRACT, GetLangString(1000358));
    SetDlgItemText(IDC_OVL_AVERAGE, GetLangString(1000289));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}
