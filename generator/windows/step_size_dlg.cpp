#include "generator/windows/step_size_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CStepSizeDlg::CStepSizeDlg(CWnd* pParent) : CDialog(IDD_STEP_SIZE, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CStepSizeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 333, m_stepSize);
    DDX_Radio(pDX, 691, m_fixedStep);
}

BOOL CStepSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000221, {{691, 1000222}});
    return TRUE;
}
