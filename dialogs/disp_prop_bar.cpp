/*
 * Shows the bar graph settings on one property page and takes the user's changes back. The public
 * members hold the values: DoDataExchange copies them to the controls and back and limits the
 * numbers. OnInitDialog puts the texts of the chosen language over the template's captions once
 * the base call has prepared the controls.
 */
#include "dialogs/disp_prop_bar.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_bar, CPropertyPage)

CDispProp_bar::CDispProp_bar() : CPropertyPage(IDD_DISPPROP_BAR) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_bar::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BAR_GRAPH, m_bBarGraph);
    DDX_Text(pDX, IDC_BAR_PER_OCTAVE, m_nBarsPerOctave);
    // Tests the number read on the line above, so the two stay together: 1 and 50 pass, 0 and 51
    // are refused.
    DDV_MinMaxInt(pDX, m_nBarsPerOctave, 1, 50);
    DDX_Text(pDX, IDC_BAR_DECAY, m_dBarDecay);
    DDV_MinMaxDouble(pDX, m_dBarDecay, 0.0, 150.0);
    DDX_Check(pDX, IDC_BAR_PEAK_HOLD, m_bPeakHold);
    DDX_Text(pDX, IDC_BAR_PEAK_DECAY, m_dPeakDecay);
    DDV_MinMaxDouble(pDX, m_dPeakDecay, 0.0, 150.0);
    DDX_Check(pDX, IDC_BAR_WIDE_BAND, m_bWideBandLevel);
    DDX_Check(pDX, IDC_BAR_BAND, m_bBandLevel);
}

BOOL CDispProp_bar::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_BAR_GRAPH, GetLangString(1000248));
    SetDlgItemText(IDC_BAR_PEAK_HOLD, GetLangString(1000248));
    CString s;
    s.Format(
        GetLangString(1000303),
        (GetLangString(1000302) + " " + GetLangString(1000164) + " " + GetLangString(1000041)).GetString());
    SetDlgItemText(1404, s);
    SetDlgItemText(1405, GetLangString(1000304));
    SetDlgItemText(1406, GetLangString(1000304));
    SetDlgItemText(780, GetLangString(1000306));
    SetDlgItemText(1407, GetLangString(1000305));
    return TRUE;
}
