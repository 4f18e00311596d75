/*
 * Exchanges two tone frequencies, a detection switch and four display switches with their
 * controls; the caller presets the members and reads them back after OK.
 */
#include "dialogs/intermodulation_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/framework/ddx.h"

CIntermodulationDlg::CIntermodulationDlg(CWnd* pParent)
    : CDialog(IDD_INTERMODULATION, pParent), m_nAutoDetect(0), m_dFrequency1(0.0), m_dFrequency2(0.0),
      m_nShowOrder2(0), m_nShowOrder3(0), m_nShowOrder4(0), m_nShowOrder5(0) {
    RegisterAnalyserDialogTemplates();
}

void CIntermodulationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_IMD_AUTO, m_nAutoDetect);
    DDX_Text(pDX, IDC_IMD_F1, m_dFrequency1);
    // Checked even when automatic detection is on, so both frequencies need a value of at least
    // 0.1; the constructor's 0.0 would be refused.
    DDV_MinMaxDouble(pDX, m_dFrequency1, 0.1, 1e9);
    DDX_Text(pDX, IDC_IMD_F2, m_dFrequency2);
    DDV_MinMaxDouble(pDX, m_dFrequency2, 0.1, 1e9);
    DDX_Check(pDX, IDC_IMD_ORDER2, m_nShowOrder2);
    DDX_Check(pDX, IDC_IMD_ORDER3, m_nShowOrder3);
    DDX_Check(pDX, IDC_IMD_ORDER4, m_nShowOrder4);
    DDX_Check(pDX, IDC_IMD_ORDER5, m_nShowOrder5);
}
