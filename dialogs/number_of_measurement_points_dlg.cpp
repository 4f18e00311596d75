/*
 * Thins a recording of m_nPoints values spaced m_dInterval seconds apart by a whole factor. The
 * two set buttons pull the edits into the members, work out factor, interval and point count, and
 * write them back, so the edits show the rounded values. Both rules start from the recorded
 * values, which they leave alone, so repeated sets do not add up. The memory line is refreshed
 * after each successful set.
 */
#include "dialogs/number_of_measurement_points_dlg.h"

#include <cmath>

#include "common/text_format.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/measurement_points_memory.h"
#include "platform/framework/ddx.h"

// Ascending order matters: SetByPoints takes the first entry that is large enough.
const double CNumberOfMeasurementPointsDlg::kIntervalSeconds[kIntervals] = {
    0.125, 0.25,  0.5,   1,     2,     2.5,    5,      10,      15,     20,   30,
    60,    120,   180,   300,   600,   900,    1200,   1800,    3600,   7200, 10800,
    14400, 21600, 28800, 43200, 86400, 172800, 604800, 2592000, 5184000};

CNumberOfMeasurementPointsDlg::CNumberOfMeasurementPointsDlg(CWnd* pParent)
    : CDialog(IDD_NUMBER_OF_MEASUREMENT_POINTS, pParent) {
    RegisterLevelDialogTemplates();
}

void CNumberOfMeasurementPointsDlg::ResetNewValues() {
    m_nNewPoints = m_nPoints;
    m_dNewInterval = m_dInterval;
    m_nDecimation = 1;
}

// With 1000 points at 1 s and 300 wanted, the ratio 3.33 gives 3; the first listed interval of at
// least 3 s is 5 s, so the factor becomes 5, with 200 points. Beyond the last entry the whole part
// of the ratio stays.
void CNumberOfMeasurementPointsDlg::SetByPoints() {
    if (!(m_dInterval > 0.0) || !(m_nNewPoints > 0 && m_nNewPoints < m_nPoints)) {
        ResetNewValues();
        return;
    }
    const double r = static_cast<double>(m_nPoints) / m_nNewPoints;
    if (!(r > 1.01))
        return;
    int s = static_cast<int>(std::floor(r));
    for (double interval : kIntervalSeconds)
        if (interval >= s * m_dInterval) {
            s = static_cast<int>(std::floor(interval / m_dInterval + 0.5));
            break;
        }
    if (s < 1)
        s = 1;
    m_dNewInterval = s * m_dInterval;
    m_nNewPoints = m_nPoints / s;
    m_nDecimation = s;
}

// Needs m_dDuration, which OnInitDialog computes; an interval above it resets the values. Typing
// 2.6 s over 1 s rounds to factor 3, giving 3 s and, from 1000 points, 333.
void CNumberOfMeasurementPointsDlg::SetByInterval() {
    if (!(m_dInterval > 0.0) || !(m_dInterval < m_dNewInterval && m_dNewInterval <= m_dDuration)) {
        ResetNewValues();
        return;
    }
    int d = static_cast<int>(std::floor(m_dNewInterval / m_dInterval + 0.5));
    if (d < 1)
        d = 1;
    m_dNewInterval = m_dInterval * d;
    m_nNewPoints = m_nPoints / d;
    m_nDecimation = d;
}

void CNumberOfMeasurementPointsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NMP_NEW_POINTS, m_nNewPoints);
    DDX_Text(pDX, IDC_NMP_NEW_INTERVAL, m_dNewInterval);
    DDX_Check(pDX, IDC_NMP_SKIP_SPECTRAL, m_bSkipSpectral);
}

BOOL CNumberOfMeasurementPointsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_dDuration = m_nPoints * m_dInterval;
    CString text;
    text.Format("%i", m_nPoints);
    SetDlgItemText(IDC_NMP_POINTS, text);
    text.Format("%.3f", m_dInterval);
    SetDlgItemText(IDC_NMP_INTERVAL, text);
    SetDlgItemText(IDC_NMP_DURATION, FormatDuration(m_dDuration));
    m_nNewPoints = m_nPoints;
    m_dNewInterval = m_dInterval;
    // The base call has already filled the controls, so the new values set since then need a
    // second transfer.
    UpdateData(FALSE);
    ShowMemory();
    return TRUE;
}

BOOL CNumberOfMeasurementPointsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NMP_SET_POINTS:
            if (UpdateData(TRUE)) {
                SetByPoints();
                UpdateData(FALSE);
                ShowMemory();
            }
            return TRUE;
        case IDC_NMP_SET_INTERVAL:
            if (UpdateData(TRUE)) {
                SetByInterval();
                UpdateData(FALSE);
                ShowMemory();
            }
            return TRUE;
        case IDC_NMP_SKIP_SPECTRAL:
            UpdateData(TRUE);
            ShowMemory();
            return TRUE;
        case IDC_NMP_NO_ACTION:
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The dash stays without a data source or when the need comes back negative. The division
// truncates, so anything below 1 MiB reads 0.
void CNumberOfMeasurementPointsDlg::ShowMemory() {
    CString text = "-";
    if (m_pLoggerData) {
        const int64_t bytes = m_pLoggerData->GetMemoryNeed(m_nNewPoints, m_bSkipSpectral != 0);
        if (bytes >= 0)
            text.Format("%iMbytes", static_cast<int>(bytes / (1024 * 1024)));
    }
    SetDlgItemText(IDC_NMP_MEMORY, text);
}
