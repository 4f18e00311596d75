#include "dialogs/wow_flutter_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/bandwidth_list.h"
#include "dialogs/program_icon.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CWowFlutterDlg::CWowFlutterDlg(CWnd* pParent)
    : CDialog(IDD_WOW_FLUTTER, pParent), m_nBandwidthCount(0), m_pBandwidths(nullptr), m_nBandwidthIndex(0),
      m_nActive(0), m_dCentreFrequency(0.0), m_nWeighting(0), m_dMeanTime(0.0), m_dPeakTime(0.0),
      m_dRmsTime(0.0), m_nPlotAbsolute(0) {
    RegisterAnalyserDialogTemplates();
}

void CWowFlutterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_DEMOD_ORDER, m_strFilterOrder);
    DDX_Check(pDX, IDC_DEMOD_ACTIVE, m_nActive);
    DDX_Text(pDX, IDC_DEMOD_CENTRE, m_dCentreFrequency);
    DDV_MinMaxDouble(pDX, m_dCentreFrequency, 0.0, 1000000.0);
    DDX_Check(pDX, IDC_WOW_WEIGHTING, m_nWeighting);
    DDX_Text(pDX, IDC_WOW_MEAN_TIME, m_dMeanTime);
    DDV_MinMaxDouble(pDX, m_dMeanTime, 0.0, 1000.0);
    DDX_Text(pDX, IDC_WOW_PEAK_TIME, m_dPeakTime);
    DDV_MinMaxDouble(pDX, m_dPeakTime, 0.0, 1000.0);
    DDX_Text(pDX, IDC_WOW_RMS_TIME, m_dRmsTime);
    DDV_MinMaxDouble(pDX, m_dRmsTime, 0.0, 1000.0);
    DDX_Check(pDX, IDC_WOW_ABSOLUTE, m_nPlotAbsolute);
}

BOOL CWowFlutterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000440));
    SetIcon(LoadProgramIcon(), TRUE);
    FillBandwidthList(static_cast<CComboBox*>(GetDlgItem(IDC_DEMOD_BANDWIDTH)), m_pBandwidths,
                      m_nBandwidthCount, m_nBandwidthIndex);
    return TRUE;
}

void CWowFlutterDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DEMOD_BANDWIDTH)))
        m_nBandwidthIndex = list->GetCurSel();
    EndDialog(IDOK);
}
