/*
 * Holds one channel's calibration factor while a child dialog determines a new one. The caller
 * sets the channel, view, source and factor first; either button passes them on and takes the
 * factor back only if the child ends with OK. The result stays in m_dFactor, and nothing here
 * writes it to the channel settings, so the caller has to do that.
 */
#include "dialogs/level_calibration_channel_dlg.h"

#include <cmath>

#include "common/no_timer_message.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/electrical_calibration_dlg.h"
#include "dialogs/sound_level_calibration_dlg.h"
#include "platform/system/message_box.h"

BEGIN_MESSAGE_MAP(CLevelCalibrationChannelDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLevelCalibrationChannelDlg::CLevelCalibrationChannelDlg(CWnd* pParent)
    : CDialog(IDD_LEVEL_CALIBRATION_CHANNEL, pParent) {
    RegisterCalibrationDialogTemplates();
}

BOOL CLevelCalibrationChannelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowFactor();
    CString title;
    // Channels count from 0 internally and from 1 on screen.
    title.Format("Level calibration channel #%i", m_nChannel + 1);
    SetWindowText(title);
    // If no timer can be had, m_bTimer stays FALSE and OnDestroy has nothing to kill.
    if (SetTimer(1, 300, nullptr) == 0) {
        ShowNoTimerMessage(m_hWnd);
        return FALSE;
    }
    m_bTimer = TRUE;
    return TRUE;
}

void CLevelCalibrationChannelDlg::OnDestroy() {
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

void CLevelCalibrationChannelDlg::ShowFactor() {
    CString text;
    // The factor must be above zero for the logarithm; 2.0 is shown as 6.0dB and 2.000000.
    text.Format("Current calibration factor %.1fdB  %f", 20.0 * std::log10(m_dFactor), m_dFactor);
    SetDlgItemText(IDC_CAL_FACTOR_LABEL, text);
}

void CLevelCalibrationChannelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1)
        ShowFactor();
}

void CLevelCalibrationChannelDlg::OnSoundLevel() {
    CSoundLevelCalibrationDlg dlg(this);
    dlg.m_nChannel = m_nChannel;
    dlg.m_pView = m_pView;
    dlg.m_dFactor = m_dFactor;
    if (dlg.DoModal() == IDOK)
        m_dFactor = dlg.m_dFactor;
    ShowFactor();
}

void CLevelCalibrationChannelDlg::OnElectrical() {
    // Unlike the sound level dialog, this one takes channel and factor inside its m_Reading
    // member, which also needs the source.
    CElectricalCalibrationDlg dlg(this);
    dlg.m_Reading.source = m_nSource;
    dlg.m_Reading.channel = m_nChannel;
    dlg.m_Reading.factor = m_dFactor;
    dlg.m_pView = m_pView;
    if (dlg.DoModal() == IDOK)
        m_dFactor = dlg.m_Reading.factor;
    ShowFactor();
}

BOOL CLevelCalibrationChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The two buttons are handled here and not in the message map; everything else goes to the
    // base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_LCC_SOUND_LEVEL) {
            OnSoundLevel();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_LCC_ELECTRICAL) {
            OnElectrical();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
