/*
 * Lets the user pick which sweep result is plotted and how. Only the two check boxes go through
 * DoDataExchange; the three combo boxes are filled in OnInitDialog and read back in OnOK, where
 * result type and display mode are translated from list position to stored code. The scale pair is
 * edited in a nested dialog and written to the members straight from there.
 */
#include "dialogs/plot_sweep_results_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "dialogs/two_value_dlg.h"
#include "dsp/thd_meter_items.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CPlotSweepResultsDlg, CDialog)
ON_BN_CLICKED(IDC_SWRES_SCALE, OnScale)
END_MESSAGE_MAP()

CPlotSweepResultsDlg::CPlotSweepResultsDlg(CWnd* pParent)
    : CDialog(IDD_PLOT_SWEEP_RESULTS, pParent), m_nResultType(-1), m_nXAxis(0), m_nUseMeasuredFreq(0),
      m_nUseMeasuredLevel(0), m_nDisplayMode(-1), m_dScaleOffset(0.0), m_dScaleFactor(1.0) {
    RegisterSweepDialogTemplates();
}

void CPlotSweepResultsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SWRES_MEASURED_FREQ, m_nUseMeasuredFreq);
    DDX_Check(pDX, IDC_SWRES_MEASURED_LEVEL, m_nUseMeasuredLevel);
}

BOOL CPlotSweepResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_TYPE))) {
        types->ResetContent();
        // Entry i stands for item i, so OnOK can turn the selected position back into a kind; a
        // different list order would break that.
        for (int i = 0; i < CTHDmeterItems::getCount(); ++i)
            types->AddString(CTHDmeterItems::getName(CTHDmeterItems::getKind(i)));
        const int index = CTHDmeterItems::indexOfKind(m_nResultType);
        // A kind that is not found preselects the first entry, and OK then stores that entry's
        // kind.
        types->SetCurSel(index >= 0 ? index : 0);
    }
    if (auto* axis = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_X_AXIS))) {
        axis->ResetContent();
        for (const char* unit : {"dB", "Volt", "Watt"})
            axis->AddString(unit);
        // m_nXAxis is the list position itself, so the order of the units above is part of its
        // meaning: 2 is Watt.
        axis->SetCurSel(m_nXAxis);
    }
    m_displayModes.m_unitSuffix = " [V]";
    if (auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_DISPLAY_MODE))) {
        modes->ResetContent();
        for (int i = 0; i < CSweepDisplayMode::kCount; ++i)
            modes->AddString(m_displayModes.GetText(i));
        const int index = CSweepDisplayMode::OffsetToSelectorIndex(m_nDisplayMode);
        modes->SetCurSel(index >= 0 ? index : 0);
    }
    SetWindowText(GetLangString(1000111));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_SWRES_MODE_LABEL, GetLangString(1000300));
    SetDlgItemText(IDC_SWRES_SCALE, GetLangString(1000169));
    SetDlgItemText(IDC_SWRES_LEVEL_GROUP, GetLangString(1000158));
    SetDlgItemText(IDC_SWRES_FREQ_GROUP, GetLangString(1000157));
    SetDlgItemText(IDC_SWRES_MEASURED_FREQ, GetLangString(1000270) + " " + GetLangString(1000030));
    SetDlgItemText(IDC_SWRES_MEASURED_LEVEL, GetLangString(1000270) + " " + GetLangString(1000026));
    SetDlgItemText(IDC_SWRES_TYPE_LABEL, GetLangString(1000262));
    return TRUE;
}

// Offset and factor reach the members as soon as the nested dialog is accepted, without waiting
// for this dialog's OK; cancelling the nested one leaves both as they were.
void CPlotSweepResultsDlg::OnScale() {
    CCalibrationRoomsDlg scale(this);
    scale.m_strTitle = GetLangString(1000169);
    scale.m_strLabel1 = GetLangString(1000064);
    scale.m_strLabel2 = GetLangString(1000363);
    scale.m_dValue1 = m_dScaleOffset;
    scale.m_dValue2 = m_dScaleFactor;
    if (scale.DoModal() == IDOK) {
        m_dScaleOffset = scale.getValue(0);
        m_dScaleFactor = scale.getValue(1);
    }
}

void CPlotSweepResultsDlg::OnOK() {
    // A failed transfer leaves the window open and the combo choices unread.
    if (!UpdateData(TRUE))
        return;
    if (auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_TYPE)))
        m_nResultType = CTHDmeterItems::getKind(types->GetCurSel());
    if (auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_DISPLAY_MODE)))
        m_nDisplayMode = CSweepDisplayMode::SelectorIndexToOffset(modes->GetCurSel());
    if (auto* axis = static_cast<CComboBox*>(GetDlgItem(IDC_SWRES_X_AXIS)))
        m_nXAxis = axis->GetCurSel();
    EndDialog(IDOK);
}
