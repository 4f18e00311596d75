#include "generator/windows/signal_statistics_dlg.h"

#include <algorithm>
#include <cmath>

#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/progress_ctrl.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CSignalStatisticsDlg, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

CString RmsText(double v) {
    CString t;
    if (v < CSignalStatisticsDlg::kThreshold)
        t.Format("RMS  %s", "-NA-");
    else
        t.Format("RMS   %2.2f%%=%3.2fdB", 100.0 * v, 20.0 * std::log10(v));
    return t;
}

CString PeakText(double v) {
    CString t;
    if (v < CSignalStatisticsDlg::kThreshold)
        t.Format("Peak  %s", "-NA-");
    else
        t.Format("%s   %2.2f%%=%3.2fdB", GetLangString(1000025).GetString(), 100.0 * v, 20.0 * std::log10(v));
    return t;
}

void SetBar(CWnd& dlg, int id, double v) {
    auto* bar = static_cast<CProgressCtrl*>(dlg.GetDlgItem(id));
    if (!bar)
        return;
    // A value at or below 0 (or not finite) lies below the bar's range.
    double p = v > 0.0 ? std::trunc(20.0 * std::log10(v) + 100.0) : 0.0;
    if (!std::isfinite(p))
        p = 0.0;
    bar->SetPos(static_cast<int>(std::clamp(p, -1000.0, 1000.0)));
}

} // namespace

CSignalStatisticsDlg::CSignalStatisticsDlg(CWnd* pParent) : CDialog(IDD_SIGNAL_STATISTICS, pParent) {
    RegisterGeneratorDialogTemplates();
}

BOOL CSignalStatisticsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {IDC_STAT_BAR_PEAK1, IDC_STAT_BAR_RMS1, IDC_STAT_BAR_PEAK2, IDC_STAT_BAR_RMS2})
        if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(id)))
            bar->SetRange(0, 100);
    Refresh();
    SetWindowText(GetLangString(1000225));
    SetDlgItemText(IDC_STAT_GROUP1, GetLangString(1000141) + "1");
    SetDlgItemText(IDC_STAT_GROUP2, GetLangString(1000141) + "2");
    return TRUE;
}

void CSignalStatisticsDlg::Refresh() {
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_STAT_RMS1, RmsText(m_rms1));
    SetDlgItemText(IDC_STAT_PEAK1, PeakText(m_peak1));
    SetDlgItemText(IDC_STAT_RMS2, RmsText(m_rms2));
    SetDlgItemText(IDC_STAT_PEAK2, PeakText(m_peak2));
    CString crest, difference;
    if (m_peak1 < kThreshold)
        crest.Format("Crest   %s", "-NA-");
    else
        crest.Format("Crest   %2.2f", m_crest);
    if (m_rms1 < kThreshold || m_rms2 < kThreshold)
        difference = "-NA-";
    else
        difference.Format("%3.2fdB", 20.0 * std::log10(m_rms1) - 20.0 * std::log10(m_rms2));
    crest.AppendFormat("\t%s  %s", GetLangString(1000216).GetString(), difference.GetString());
    SetDlgItemText(IDC_STAT_CREST, crest);
    SetBar(*this, IDC_STAT_BAR_PEAK1, m_peak1);
    SetBar(*this, IDC_STAT_BAR_RMS1, m_rms1);
    SetBar(*this, IDC_STAT_BAR_PEAK2, m_peak2);
    SetBar(*this, IDC_STAT_BAR_RMS2, m_rms2);
}

void CSignalStatisticsDlg::OnClose() {
    ShowWindow(SW_HIDE);
}
