#include "generator/windows/dc_offset_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

CDCOffsetDlg::CDCOffsetDlg(CWnd* pParent) : CDialog(IDD_DC_OFFSET, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CDCOffsetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 291, m_offset);
    DDV_MinMaxDouble(pDX, m_offset, -20.0, 20.0);
}

BOOL CDCOffsetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000232, {});
    SetDlgItemText(733, CString("1.0 ") + GetLangString(1000217));
    return TRUE;
}
