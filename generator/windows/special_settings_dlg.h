#pragma once
// CSpecialSettingsDlg (dialog 540): effects on channel 1 only.
#include "platform/framework/dialog.h"

class CSpecialSettingsDlg : public CDialog {
public:
    explicit CSpecialSettingsDlg(CWnd* pParent = nullptr);
    int m_DSP_CH1only = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
