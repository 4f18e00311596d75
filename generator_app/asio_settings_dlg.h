#pragma once
// CASIOSettingsDlg (dialog 137): "do not use ASIO" and the installed ASIO drivers, with the chosen
// driver's control panel. Opened with the driver index to show (-1: "do not use ASIO"); OK leaves the
// list position chosen (0: "do not use ASIO", k: driver k - 1) in the choice.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CASIOSettingsDlg : public CDialog {
public:
    static constexpr int kMaxDrivers = 99;

    explicit CASIOSettingsDlg(CWnd* pParent = nullptr);

    std::vector<CString> m_entries; // at most 100
    int m_driverCount = 0;
    int m_choice = -1;

    void OnOK() override;
    void OnControlPanel();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
