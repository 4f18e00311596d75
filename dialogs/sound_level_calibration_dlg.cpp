/*
 * Finds a channel's calibration factor while a calibrator of known level sounds. A timer polls the
 * view every 300 ms and Refresh shows the level as it would be with the factor chosen so far; Set
 * computes a new factor from the last reading and the typed reference. The view's readings keep
 * carrying the factor the dialog was opened with, so both calculations work relative to
 * m_dInitialFactor.
 */
#include "dialogs/sound_level_calibration_dlg.h"

#include <cmath>

#include "common/no_timer_message.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/channel_reading_source.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

BEGIN_MESSAGE_MAP(CSoundLevelCalibrationDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSoundLevelCalibrationDlg::CSoundLevelCalibrationDlg(CWnd* pParent)
    : CDialog(IDD_SOUND_LEVEL_CALIBRATION, pParent) {
    RegisterCalibrationDialogTemplates();
}

void CSoundLevelCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CAL_REFERENCE, m_dReference);
}

BOOL CSoundLevelCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must come before Refresh, which divides by it. It stays fixed from here on, so pressing Set
    // repeatedly does not compound the correction.
    m_dInitialFactor = m_dFactor;
    Refresh();
    if (SetTimer(1, 300, nullptr) == 0) {
        ShowNoTimerMessage(m_hWnd);
        return FALSE;
    }
    m_bTimer = TRUE;
    return TRUE;
}

void CSoundLevelCalibrationDlg::OnDestroy() {
    // Only a timer that really started is stopped.
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

void CSoundLevelCalibrationDlg::Refresh() {
    double rms = 0.0, zeroPeak = 0.0, peakPeak = 0.0;
    // When the view gives no reading, the last one stays in use.
    if (m_pView && m_pView->GetChannelReading(m_nChannel, &rms, &zeroPeak, &peakPeak))
        m_dReading = rms;
    CString text;
    text.Format("%.1f dB", 20.0 * std::log10(m_dFactor / m_dInitialFactor * m_dReading));
    SetDlgItemText(IDC_CAL_CURRENT_SPL, text);
    text.Format("Current calibration factor %.1fdB", 20.0 * std::log10(m_dFactor));
    SetDlgItemText(IDC_CAL_FACTOR_LABEL, text);
}

// An unusable reading or result keeps the old factor and still returns true; only a failed
// exchange of the typed reference returns false and keeps the dialog open on OK.
bool CSoundLevelCalibrationDlg::Set() {
    if (!UpdateData(TRUE))
        return false;
    // The reading holds the initial factor: this factor makes the view show the reference.
    if (std::isfinite(m_dReading) && m_dReading > 0.0) {
        // With initial factor 2, reading 0.5 and reference 94 dB this gives 2 * 50118.7 / 0.5 =
        // 200475. Refresh then shows 20 * log10(200475 / 2 * 0.5) = 94.0 dB.
        const double factor = m_dInitialFactor * std::pow(10.0, m_dReference / 20.0) / m_dReading;
        // A very large reference can overflow pow to infinity, and such a factor is not taken
        // over.
        if (std::isfinite(factor) && factor > 0.0)
            m_dFactor = factor;
    }
    Refresh();
    return true;
}

BOOL CSoundLevelCalibrationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_CAL_SET) {
        Set();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSoundLevelCalibrationDlg::OnOK() {
    // OK calibrates again with the latest reading, so a separate press of the Set button is not
    // required.
    if (Set())
        EndDialog(IDOK);
}

void CSoundLevelCalibrationDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1)
        Refresh();
}
