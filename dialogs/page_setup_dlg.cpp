/*
 * Moves the annotation switch, annotation text and window title between members and controls, with
 * no range or length check, and replaces the template's captions by language texts on opening.
 */
#include "dialogs/page_setup_dlg.h"

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CPageSetupDlg::CPageSetupDlg(CWnd* pParent) : CDialog(IDD_PAGE_SETUP, pParent), m_nPrintAnnotations(0) {
    RegisterShellDialogTemplates();
}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAGE_PRINT_ANNOTATIONS, m_nPrintAnnotations);
    DDX_Text(pDX, IDC_PAGE_ANNOTATION, m_strAnnotation);
    DDX_Text(pDX, IDC_PAGE_TITLE, m_strWindowTitle);
}

BOOL CPageSetupDlg::OnInitDialog() {
    // The base call loads the members into the edits; the lines below touch captions only.
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000133));
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    SetDlgItemText(IDC_PAGE_PRINT_ANNOTATIONS, GetLangString(1000134));
    SetDlgItemText(IDC_PAGE_TITLE_LABEL, GetLangString(1000135));
    SetDlgItemText(IDC_PAGE_ANNOTATE_LABEL, GetLangString(1000136));
    return TRUE;
}
