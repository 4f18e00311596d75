/*
 * Edits the refresh, smoothing, harmonics and history settings of the display. Most values travel
 * through DoDataExchange, which also limits the numbers. The smoothing slider is only bound there:
 * OnInitDialog sets its position from m_nSmoothing and OnOK reads it back. ShowSliderValue keeps
 * the number beside the slider in step, at the start and on each scroll message.
 */
#include "dialogs/disp_prop_special.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_special, CPropertyPage)

BEGIN_MESSAGE_MAP(CDispProp_special, CPropertyPage)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDispProp_special::CDispProp_special() : CPropertyPage(IDD_DISPPROP_SPECIAL) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_special::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPC_SMOOTHING_SLIDER, m_Slider);
    DDX_Text(pDX, IDC_SPC_REFRESH, m_nRefreshMs);
    DDV_MinMaxInt(pDX, m_nRefreshMs, 1, 10000);
    DDX_Check(pDX, IDC_SPC_PEAK_INTERPOLATE, m_bPeakInterpolate);
    DDX_Check(pDX, IDC_SPC_SMOOTHING, m_bSmoothing);
    DDX_Check(pDX, IDC_SPC_EVEN, m_bEvenHarmonics);
    DDX_Check(pDX, IDC_SPC_ODD, m_bOddHarmonics);
    DDX_Text(pDX, IDC_SPC_HARMONICS, m_nMaxHarmonics);
    DDV_MinMaxInt(pDX, m_nMaxHarmonics, 1, 20);
    DDX_Check(pDX, IDC_SPC_PERCENT, m_bPlotPercent);
    DDX_Text(pDX, IDC_SPC_HISTORY, m_nHistoryDepth);
    DDV_MinMaxInt(pDX, m_nHistoryDepth, 0, 1000);
    DDX_Check(pDX, IDC_SPC_JET, m_bJetColor);
}

BOOL CDispProp_special::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The range comes first, because a trackbar forces a new position into the range it has at
    // that moment. The text is refreshed last, as it reads the position back from the control.
    m_Slider.SetRange(1, 32);
    m_Slider.SetPos(m_nSmoothing);
    ShowSliderValue();
    SetDlgItemText(IDC_SPC_PEAK_INTERPOLATE, GetLangString(1000025) + " " + GetLangString(1000313));
    SetDlgItemText(IDC_SPC_SMOOTHING, GetLangString(1000248));
    CString s;
    s.Format(GetLangString(1000303), GetLangString(1000314).GetString());
    SetDlgItemText(1414, s);
    SetDlgItemText(IDC_SPC_ODD, GetLangString(1000315));
    SetDlgItemText(IDC_SPC_EVEN, GetLangString(1000316));
    SetDlgItemText(IDC_SPC_PERCENT, GetLangString(1000290));
    SetDlgItemText(1410, GetLangString(1000041));
    SetDlgItemText(1411, GetLangString(1000291));
    SetDlgItemText(IDC_SPC_JET, GetLangString(1000317));
    SetDlgItemText(1412, GetLangString(1000318));
    SetDlgItemText(1413, GetLangString(1000320));
    return TRUE;
}

void CDispProp_special::ShowSliderValue() {
    CString s;
    s.Format("%i", m_Slider.GetPos());
    SetDlgItemText(IDC_SPC_SMOOTHING_VALUE, s);
}

// The position is read from the slider and not from the message, whose position argument is valid
// only while the thumb is dragged or released.
void CDispProp_special::OnHScroll(UINT, UINT, CScrollBar*) {
    ShowSliderValue();
}

void CDispProp_special::OnOK() {
    // Without a slider window there is no position to read, and m_nSmoothing keeps its value.
    if (m_Slider.m_hWnd)
        m_nSmoothing = m_Slider.GetPos();
    CPropertyPage::OnOK();
}
