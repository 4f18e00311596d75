#include "room/reverb_slope_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/reverb_order_checks.h"
#include "texts/lang_string.h"

CReverbSlopeDlg::CReverbSlopeDlg(CWnd* pParent) : CDialog(IDD_REVERB_SLOPE, pParent) {
    RegisterReverbEvaluationDialogTemplates();
}

void CReverbSlopeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RVE_POINTS, m_nRegressionPoints);
    DDV_MinMaxInt(pDX, m_nRegressionPoints, 2, 128);
    DDX_Text(pDX, IDC_RVE_START_LEVEL, m_dStartLevel);
    DDV_MinMaxDouble(pDX, m_dStartLevel, -60.0, 0.0);
    DDX_Text(pDX, IDC_RVE_STOP_LEVEL, m_dStopLevel);
    DDV_MinMaxDouble(pDX, m_dStopLevel, -60.0, 0.0);
    DDX_Text(pDX, IDC_RVE_TARGET_LEVEL, m_dTargetLevel);
    DDV_MinMaxDouble(pDX, m_dTargetLevel, -60.0, 0.0);
    DDX_Text(pDX, IDC_RVE_TIME_WINDOW, m_dTimeWindow);
    DDV_MinMaxDouble(pDX, m_dTimeWindow, 0.0, 10000.0);
    DDX_Text(pDX, IDC_RVE_HIGHEST, m_dHighestFrequency);
    DDV_MinMaxDouble(pDX, m_dHighestFrequency, 1e-10, 1e8);
    DDX_Text(pDX, IDC_RVE_LOWEST, m_dLowestFrequency);
    DDV_MinMaxDouble(pDX, m_dLowestFrequency, 0.0, 1e8);
}

BOOL CReverbSlopeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000120));
    const struct {
        int id;
        int text;
    } texts[] = {{IDCANCEL, 1000112},
                 {IDC_RVE_STOP_LABEL, 1000647},
                 {IDC_RVE_START_LABEL, 1000646},
                 {IDC_RVE_TARGET_LABEL, 1000648},
                 {IDC_RVE_POINTS_LABEL, 1000649},
                 {IDC_RVE_SLOPE_GROUP, 1000650},
                 {IDC_RVE_TIME_WINDOW_LABEL, 1000301},
                 {IDC_RVE_FREQUENCY_GROUP, 1000651}};
    for (const auto& t : texts) {
        if (CWnd* w = GetDlgItem(t.id))
            w->SetWindowText(GetLangString(t.text));
    }
    return TRUE;
}

void CReverbSlopeDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    const bool frequencies = CheckFrequencyOrder(m_dLowestFrequency, m_dHighestFrequency);
    const bool levels = CheckLevelOrder(m_dStartLevel, m_dStopLevel);
    if (frequencies && levels)
        EndDialog(IDOK);
}
