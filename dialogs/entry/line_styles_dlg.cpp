/*
 * Lets the user edit m_LineStyle through a CLineStyleRow, which does the transfer between style
 * and lists.
 */
#include "dialogs/entry/line_styles_dlg.h"

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CLineStylesDlg::CLineStylesDlg(CWnd* pParent) : CDialog(IDD_LINE_STYLES, pParent) {
    RegisterValueDialogTemplates();
}

void CLineStylesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    m_row.Bind(pDX, IDC_LINE_COLOR, IDC_LINE_WIDTH, IDC_LINE_STYLE, IDC_LINE_MARKER);
}

BOOL CLineStylesDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the lists; Fill and Show need them bound.
    CDialog::OnInitDialog();
    m_row.Fill();
    m_row.Show(m_LineStyle);
    SetWindowText(GetLangString(1000238));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_LINE_COLOR_LABEL, GetLangString(1000239));
    SetDlgItemText(IDC_LINE_WIDTH_LABEL, GetLangString(1000240));
    SetDlgItemText(IDC_LINE_STYLE_LABEL, GetLangString(1000170));
    SetDlgItemText(IDC_LINE_MARKER_LABEL, GetLangString(1000044));
    return TRUE;
}

void CLineStylesDlg::OnOK() {
    // The style is written only here, so Cancel leaves m_LineStyle as the caller set it.
    m_row.Read(m_LineStyle);
    CDialog::OnOK();
}
