#pragma once
// CVibrometerPanelDlg (template 31668): the front panel of a vibration measurement: the spectrum and
// oscilloscope set-ups, the integration mode (a, v, s), the linear or logarithmic display, the quick
// calibration and the vibrometer settings.
#include "platform/framework/dialog.h"

class CVibrometerPanelDlg : public CDialog {
public:
    CVibrometerPanelDlg();

    // Modeless, without a parent.
    BOOL CreatePanel();

    // Nothing on this panel sets it: the panel stays open after a command.
    int m_autoHide = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void PostSetup(UINT command);
    // Mode 0 acceleration, 1 velocity, 2 displacement; refused while stored data exist.
    void SetIntegrationMode(int mode);
    void EditSettings();
    // Whether the vibration channel's logger holds stored data; the message then says why nothing changes.
    static bool RefuseWithStoredData(const char* german, const char* other);
};
