#include "generator/windows/pulse_width_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CPulseWidthDlg::CPulseWidthDlg(CWnd* pParent) : CDialog(IDD_PULSE_WIDTH, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CPulseWidthDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 333, m_pulseWidth);
    DDV_MinMaxDouble(pDX, m_pulseWidth, 0.0, 100.0);
}

BOOL CPulseWidthDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000207, {{719, 1000207}});
    return TRUE;
}
