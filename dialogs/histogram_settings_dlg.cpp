/*
 * Edits the histogram parameters and splits the capture time into three fields. OnInitDialog
 * derives hours, minutes and seconds from m_dCaptureTime, and OnOK joins them again, so callers
 * need only the total.
 */
#include "dialogs/histogram_settings_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

CHistogramSettingsDlg::CHistogramSettingsDlg(CWnd* pParent)
    : CDialog(IDD_HISTOGRAM_SETTINGS, pParent), m_dAutoScale(0.0), m_dCaptureTime(0.0), m_nPoints(0),
      m_dRmsThreshold(0.0), m_dTimeWindowMs(0.0), m_nHours(0), m_nMinutes(0), m_dSeconds(0.0) {
    RegisterDisplayDialogTemplates();
}

void CHistogramSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HIS_AUTOSCALE, m_dAutoScale);
    DDV_MinMaxDouble(pDX, m_dAutoScale, 0.0, 1.0);
    DDX_Text(pDX, IDC_HIS_HOURS, m_nHours);
    DDV_MinMaxInt(pDX, m_nHours, 0, 999999);
    DDX_Text(pDX, IDC_HIS_MINUTES, m_nMinutes);
    DDV_MinMaxInt(pDX, m_nMinutes, 0, 99999);
    DDX_Text(pDX, IDC_HIS_SECONDS, m_dSeconds);
    DDV_MinMaxDouble(pDX, m_dSeconds, 0.0, 999999.0);
    DDX_Text(pDX, IDC_HIS_POINTS, m_nPoints);
    DDV_MinMaxInt(pDX, m_nPoints, 128, 65536);
    DDX_Text(pDX, IDC_HIS_THRESHOLD, m_dRmsThreshold);
    DDV_MinMaxDouble(pDX, m_dRmsThreshold, 0.0, 1.0);
    DDX_Text(pDX, IDC_HIS_WINDOW, m_dTimeWindowMs);
    DDV_MinMaxDouble(pDX, m_dTimeWindowMs, 0.0, 9999999.0);
}

BOOL CHistogramSettingsDlg::OnInitDialog() {
    // Whole seconds; a capture time too large for the fields is shown as their largest value.
    const double limit = 999999.0 * 3600.0;
    // Needs 64 bits, since the limit of 3599996400 s does not fit a 32-bit int. Negative times are
    // shown as zero.
    const long long t =
        static_cast<long long>(m_dCaptureTime < 0 ? 0 : (m_dCaptureTime > limit ? limit : m_dCaptureTime));
    // For example, 5000 s becomes 1 h, 23 min and 20 s.
    m_nHours = static_cast<int>(t / 3600);
    m_nMinutes = static_cast<int>((t % 3600) / 60);
    m_dSeconds = static_cast<double>((t % 3600) % 60);
    // Called last because the base class copies the members to the controls.
    return CDialog::OnInitDialog();
}

void CHistogramSettingsDlg::OnOK() {
    // A failed range check keeps the dialog open and m_dCaptureTime unchanged.
    if (!UpdateData(TRUE))
        return;
    // Minutes may exceed 59: 0 h 90 min 0 s is stored as 5400 s. The double constants keep large
    // hour counts from overflowing int.
    m_dCaptureTime = m_nHours * 3600.0 + m_nMinutes * 60.0 + m_dSeconds;
    EndDialog(IDOK);
}
