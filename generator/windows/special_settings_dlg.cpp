#include "generator/windows/special_settings_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CSpecialSettingsDlg::CSpecialSettingsDlg(CWnd* pParent) : CDialog(IDD_SPECIAL_SETTINGS, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CSpecialSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 578, m_DSP_CH1only);
}

BOOL CSpecialSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000226, {{578, 1000227}});
    return TRUE;
}
