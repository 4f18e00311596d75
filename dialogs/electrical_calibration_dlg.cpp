/*
 * Shows the live RMS, zero-peak and peak-to-peak readings of one channel and derives its
 * calibration factor from a typed voltage. The caller fills m_Reading and m_pView before DoModal;
 * a 300 ms timer then calls Refresh, which fetches new readings and rescales them to the factor
 * now chosen. Set and Reset change only m_Reading, which the caller can read afterwards.
 */
#include "dialogs/electrical_calibration_dlg.h"

#include <cmath>

#include "common/no_timer_message.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/channel_reading_source.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

BEGIN_MESSAGE_MAP(CElectricalCalibrationDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CElectricalCalibrationDlg::CElectricalCalibrationDlg(CWnd* pParent)
    : CDialog(IDD_ELECTRICAL_CALIBRATION, pParent) {
    RegisterCalibrationDialogTemplates();
}

void CElectricalCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_CAL_TYPE_RMS, m_nVoltageType);
    DDX_Text(pDX, IDC_CAL_REFERENCE, m_dVoltage);
}

BOOL CElectricalCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Remembers the factor the dialog started with. This must precede Refresh, which divides by
    // it.
    m_Reading.initialFactor = m_Reading.factor;
    Refresh();
    if (SetTimer(1, 300, nullptr) == 0) {
        ShowNoTimerMessage(m_hWnd);
        return FALSE;
    }
    m_bTimer = TRUE;
    CString title;
    title.Format("channel #%i", m_Reading.channel + 1);
    SetWindowText(title);
    // A generator channel is measured on the test generator's signal.
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    if (m_Reading.source != CChannelReading::SOURCE_INPUT && matrix)
        if (CSynth* test = matrix->m_generators[CChannelReading::kTestGenerator]) {
            CSigGen_settings s;
            test->GetSettings(s);
            s.m_mute = 1;
            test->SetSettings(s);
            test->ApplySettings();
        }
    return TRUE;
}

void CElectricalCalibrationDlg::OnDestroy() {
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

void CElectricalCalibrationDlg::Refresh() {
    m_Reading.update(m_pView);
    // The readings still contain the starting factor, so they are scaled by the ratio of new to
    // old. With a starting factor of 2, a new one of 5 and an RMS reading of 4, the field shows 5
    // / 2 * 4 = 10.
    const double r = m_Reading.factor / m_Reading.initialFactor;
    CString text;
    text.Format("%f", r * m_Reading.rms);
    SetDlgItemText(IDC_CAL_RMS, text);
    text.Format("%f", r * m_Reading.zeroPeak);
    SetDlgItemText(IDC_CAL_ZERO_PEAK, text);
    text.Format("%f", r * m_Reading.peakPeak);
    SetDlgItemText(IDC_CAL_PEAK_PEAK, text);
    // As an amplitude ratio, a factor of 1 shows as 0.0dB and 2 as 6.0dB.
    text.Format("Current calibration factor %.1fdB  %f", 20.0 * std::log10(m_Reading.factor),
                m_Reading.factor);
    SetDlgItemText(IDC_CAL_FACTOR_LABEL, text);
}

// Returns false only when the data exchange rejects a field. An unusable voltage or reading leaves
// the factor alone and still returns true.
bool CElectricalCalibrationDlg::Set() {
    if (!UpdateData(TRUE))
        return false;
    // Uses the values of the latest Refresh; any type other than 1 or 2 means RMS.
    const double value = m_nVoltageType == 1   ? m_Reading.zeroPeak
                         : m_nVoltageType == 2 ? m_Reading.peakPeak
                                               : m_Reading.rms;
    // A voltage or reading of zero, below or not a number would store an unusable factor.
    if (std::isfinite(value) && value > 0.0 && std::isfinite(m_dVoltage) && m_dVoltage > 0.0) {
        // Typing 10 V for a reading of 4 taken with factor 2 gives 10 * 2 / 4 = 5.
        const double factor = m_dVoltage * m_Reading.initialFactor / value;
        // Two finite positive inputs can still overflow to infinity or underflow to zero, so the
        // result is tested too.
        if (std::isfinite(factor) && factor > 0.0) {
            m_Reading.factor = factor;
            m_Reading.calibrated = 1;
        }
    }
    Refresh();
    return true;
}

void CElectricalCalibrationDlg::Reset() {
    m_Reading.calibrated = 0;
    m_Reading.factor = 1.0;
    Refresh();
}

BOOL CElectricalCalibrationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_CAL_SET) {
            Set();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_CAL_RESET) {
            Reset();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Set has already run the data exchange, so the dialog is ended directly; a rejected field keeps
// it open.
void CElectricalCalibrationDlg::OnOK() {
    if (Set())
        EndDialog(IDOK);
}

void CElectricalCalibrationDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1)
        Refresh();
}
