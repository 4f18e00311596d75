#include "dialogs/wow_flutter_results_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "platform/base/cstring.h"
#include "texts/lang_string.h"

namespace {

CString Fmt(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CWowFlutterResultsDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CWowFlutterResultsDlg::CWowFlutterResultsDlg(CWnd* pParent)
    : CDialog(IDD_WOW_FLUTTER_RESULTS, pParent), m_dPeakDeviation(0.0), m_dRmsDeviation(0.0),
      m_dCentreFrequency(0.0), m_dMeanDeviation(0.0), m_dBandwidth(0.0), m_nWeighting(0),
      m_hIcon(LoadProgramIcon()) {
    RegisterAnalyserDialogTemplates();
}

BOOL CWowFlutterResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000440));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Placeholders until the meter's first result arrives.
    m_dPeakDeviation = 0.1;
    m_dRmsDeviation = 0.2;
    m_dCentreFrequency = 3000.0;
    m_dMeanDeviation = 0.3;
    m_nWeighting = 0;
    m_dBandwidth = 0.0;
    UpdateTexts();
    return TRUE;
}

void CWowFlutterResultsDlg::OnPaint() {
    if (!PaintIconWhileMinimised(*this, m_hIcon))
        CDialog::OnPaint();
}

HICON CWowFlutterResultsDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CWowFlutterResultsDlg::UpdateTexts() {
    if (!GetSafeHwnd())
        return;
    const double f = m_dCentreFrequency;
    SetDlgItemText(IDC_WOWR_CENTRE, Fmt("%.1fHz", f));
    SetDlgItemText(IDC_WOWR_MEAN_PERCENT, Fmt("%.3f%%", m_dMeanDeviation * 100.0));
    SetDlgItemText(IDC_WOWR_MEAN_HZ, Fmt("%.3fHz", m_dMeanDeviation * f));
    if (m_dRmsDeviation < 0.0) {
        SetDlgItemText(IDC_WOWR_RMS_PERCENT, "-");
        SetDlgItemText(IDC_WOWR_RMS_HZ, "-");
    } else {
        SetDlgItemText(IDC_WOWR_RMS_PERCENT, Fmt("%.3f%%", m_dRmsDeviation * 100.0));
        SetDlgItemText(IDC_WOWR_RMS_HZ, Fmt("%.3fHz", m_dRmsDeviation * f));
    }
    SetDlgItemText(IDC_WOWR_PEAK_PERCENT, Fmt("%.3f%%", m_dPeakDeviation * 100.0));
    SetDlgItemText(IDC_WOWR_PEAK_HZ, Fmt("%.1fHz", m_dPeakDeviation * f));
    SetDlgItemText(IDC_WOWR_WEIGHTING, m_nWeighting ? "Weighting      on" : "");
    SetDlgItemText(IDC_WOWR_BANDWIDTH, Fmt("+/-%.1fHz", m_dBandwidth));
}
