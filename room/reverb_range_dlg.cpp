#include "room/reverb_range_dlg.h"

#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/reverb_order_checks.h"
#include "room/third_octave_choice.h"
#include "texts/lang_string.h"

CReverbRangeDlg::CReverbRangeDlg(CWnd* pParent) : CDialog(IDD_REVERB_RANGE, pParent) {
    RegisterReverbEvaluationDialogTemplates();
}

void CReverbRangeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RVE_TIME_WINDOW, m_dTimeWindow);
    DDV_MinMaxDouble(pDX, m_dTimeWindow, 0.0, 10000.0);
    DDX_Check(pDX, IDC_RVE_DIN18041, m_bShowDIN18041);
}

BOOL CReverbRangeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000120));
    const struct {
        int id;
        int text;
    } texts[] = {{IDCANCEL, 1000112},
                 {IDC_RVE_DIN18041, 1000677},
                 {IDC_RVE_TIME_WINDOW_LABEL, 1000301},
                 {IDC_RVE_FREQUENCY_GROUP, 1000651}};
    for (const auto& t : texts) {
        if (CWnd* w = GetDlgItem(t.id))
            w->SetWindowText(GetLangString(t.text));
    }
    CThirdOctaveChoice::FillLowest(static_cast<CComboBox*>(GetDlgItem(IDC_RVE_LOWEST_LIST)),
                                   m_dLowerListBound, m_dUpperListBound, m_dLowestFrequency);
    CThirdOctaveChoice::FillHighest(static_cast<CComboBox*>(GetDlgItem(IDC_RVE_HIGHEST_LIST)),
                                    m_dLowerListBound, m_dUpperListBound, m_dHighestFrequency);
    return TRUE;
}

void CReverbRangeDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    const double lowest = CThirdOctaveChoice::LowestOf(
        static_cast<CComboBox*>(GetDlgItem(IDC_RVE_LOWEST_LIST)), m_dLowestFrequency);
    const double highest = CThirdOctaveChoice::HighestOf(
        static_cast<CComboBox*>(GetDlgItem(IDC_RVE_HIGHEST_LIST)), m_dHighestFrequency);
    if (!CheckFrequencyOrder(lowest, highest))
        return;
    m_dLowestFrequency = lowest;
    m_dHighestFrequency = highest;
    EndDialog(IDOK);
}
