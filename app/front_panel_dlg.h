#pragma once
// CFrontPanelDlg (template 1472): the modeless window of big buttons with which the user picks a
// ready-made measurement. No button acts itself: each posts a set-up command to the main frame or a
// view command to a view of the active document, and the panel then hides itself when auto-hide is on.
#include "platform/framework/dialog.h"

class CFrontPanelDlg : public CDialog {
public:
    CFrontPanelDlg();

    // Modeless, without a parent.
    BOOL CreatePanel();

    int m_stipaMode = 0;
    int m_loudnessCommand = 32946; // button 1510; 33118 on a calibrated measurement device
    int m_autoHide = 1;
    // Set by the creator when the input is a measurement device that carries its own calibration.
    int m_bCalibratedDevice = 0;

    static constexpr UINT kStipaTimer = 3;
    static constexpr UINT kStipaDelayMs = 3000;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape do not close the panel.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // Two connected interfaces outside a slave instance.
    static bool HasSecondRoom();
    void Post(UINT command);
    // 33094 (a new window keeping the calibration) sent to the main frame, then the command posted.
    void NewWindowThenPost(UINT command);
};
