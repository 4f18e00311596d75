/*
 * Edits the demodulator's settings, with the bandwidth handled apart from the other fields:
 * DoDataExchange leaves it out, OnInitDialog fills its list from the caller's table, and OnOK
 * reads it back as an index. The table has to be valid when the dialog opens.
 */
#include "dialogs/demodulator_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/bandwidth_list.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

CDemodulatorDlg::CDemodulatorDlg(CWnd* pParent)
    : CDialog(IDD_DEMODULATOR, pParent), m_nBandwidthCount(0), m_pBandwidths(nullptr), m_nBandwidthIndex(0),
      m_nModulation(-1), m_nActive(0), m_dCentreFrequency(0.0) {
    RegisterAnalyserDialogTemplates();
}

void CDemodulatorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DEMOD_AM, m_nModulation);
    DDX_CBString(pDX, IDC_DEMOD_ORDER, m_strFilterOrder);
    DDX_Check(pDX, IDC_DEMOD_ACTIVE, m_nActive);
    DDX_Text(pDX, IDC_DEMOD_CENTRE, m_dCentreFrequency);
    DDV_MinMaxDouble(pDX, m_dCentreFrequency, 0.0, 1000000.0);
}

BOOL CDemodulatorDlg::OnInitDialog() {
    // The orders have to be in the list before the base call, whose exchange selects
    // m_strFilterOrder among them.
    if (auto* order = static_cast<CComboBox*>(GetDlgItem(IDC_DEMOD_ORDER))) {
        order->ResetContent();
        for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8"})
            order->AddString(n);
    }
    CDialog::OnInitDialog();
    FillBandwidthList(static_cast<CComboBox*>(GetDlgItem(IDC_DEMOD_BANDWIDTH)), m_pBandwidths,
                      m_nBandwidthCount, m_nBandwidthIndex);
    return TRUE;
}

void CDemodulatorDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // GetCurSel gives -1 when nothing is selected, and that value is then stored.
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DEMOD_BANDWIDTH)))
        m_nBandwidthIndex = list->GetCurSel();
    EndDialog(IDOK);
}
