#include "generator/windows/burst_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"

namespace {
const char* const kUnits[] = {"samples", "ms", "s", "min", "hours", "days"};
}

CBurstDlg::CBurstDlg(CWnd* pParent) : CDialog(IDD_BURST, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CBurstDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 129, m_offTime);
    DDX_Text(pDX, 270, m_onTime);
    DDX_Check(pDX, 174, m_enable);
    DDX_Check(pDX, 214, m_startZeroPhase);
    DDX_Text(pDX, 278, m_offLevel);
    DDX_Text(pDX, 274, m_onLevel);
    DDX_Check(pDX, 221, m_AMenable);
    DDX_Text(pDX, 1039, m_inputOffset);
    DDV_MinMaxDouble(pDX, m_inputOffset, -1.0, 1.0);
}

BOOL CBurstDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {569, 567}) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(id));
        if (!list)
            continue;
        list->ResetContent();
        for (const char* u : kUnits)
            list->AddString(u);
        list->SetCurSel(id == 569 ? m_offUnit : m_onUnit);
    }
    ApplyDialogTexts(
        *this, 1000210,
        {{737, 1000026}, {735, 1000211}, {736, 1000212}, {214, 1000213}, {221, 1000214}, {174, 1000204}});
    return TRUE;
}

void CBurstDlg::OnOK() {
    if (auto* off = static_cast<CComboBox*>(GetDlgItem(569)))
        m_offUnit = off->GetCurSel();
    if (auto* on = static_cast<CComboBox*>(GetDlgItem(567)))
        m_onUnit = on->GetCurSel();
    CDialog::OnOK();
}
