#include "generator/windows/sweep_properties_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

CSweepPropertiesDlg::CSweepPropertiesDlg(CWnd* pParent) : CDialog(IDD_SWEEP_PROPERTIES, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CSweepPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 427, m_start);
    DDV_MinMaxFloat(pDX, m_start, 0.1f, 100000.0f);
    DDX_Text(pDX, 426, m_stop);
    DDV_MinMaxFloat(pDX, m_stop, 0.1f, 100000.0f);
    DDX_Text(pDX, 424, m_time);
    DDV_MinMaxFloat(pDX, m_time, 1.0f, 10000.0f);
    DDX_Radio(pDX, 193, m_type);
    DDX_CBString(pDX, 136, m_chirpLength);
    DDX_Radio(pDX, 256, m_chirpMode);
    DDX_Check(pDX, 172, m_chirpEnable);
}

BOOL CSweepPropertiesDlg::OnInitDialog() {
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(136))) {
        list->ResetContent();
        for (int n = 128; n <= 1048576; n *= 2) {
            CString t;
            t.Format("%i", n);
            list->AddString(t);
        }
    }
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000202,
                     {{193, 1000203}, {196, 1000161}, {172, 1000204}, {256, 1000205}, {258, 1000206}});
    const CString frequency = GetLangString(1000030);
    SetDlgItemText(672, GetLangString(1000162) + " " + frequency);
    SetDlgItemText(673, GetLangString(1000163) + " " + frequency);
    SetDlgItemText(675, GetLangString(1000160) + " [s]");
    SetDlgItemText(689, GetLangString(1000049) + " " + GetLangString(1000051));
    return TRUE;
}
