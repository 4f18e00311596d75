/*
 * Shared base for dialogs that differ in template and caption text: the constructor takes both,
 * the exchange moves the overlay number and format, and the labels are set from the language texts
 * when the window opens.
 */
#include "dialogs/overlay_file_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

COverlayFileDlg::COverlayFileDlg(UINT nIDTemplate, int nCaptionTextId, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nOverlay(0), m_nFormat(-1), m_nCaptionTextId(nCaptionTextId) {
    RegisterDisplayDialogTemplates();
}

void COverlayFileDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OVL_FILE_NUMBER, m_nOverlay);
    // Checks the field moved just above, so it must follow that DDX call. The initial 0 lies
    // outside the range, so a valid number has to be set or typed first.
    DDV_MinMaxInt(pDX, m_nOverlay, 1, 10);
    DDX_Radio(pDX, IDC_OVL_FORMAT, m_nFormat);
}

BOOL COverlayFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangStringUpper(m_nCaptionTextId));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_OVL_FORMAT_GROUP, GetLangString(1000354));
    SetDlgItemText(IDC_OVL_FORMAT, GetLangString(1000161) + " dB");
    SetDlgItemText(IDC_OVL_FORMAT_LINEAR, GetLangString(1000203));
    SetDlgItemText(IDC_OVL_FORMAT_PERCENT, GetLangString(1000203) + " %");
    SetDlgItemText(IDC_OVL_FILE_NUMBER_LABEL, GetLangString(1000336) + " #:");
    return TRUE;
}
