#pragma once
// CCrestFactorDlg (dialog 77): the crest factor to reach by distortion, and its switch.
#include "platform/framework/dialog.h"

class CCrestFactorDlg : public CDialog {
public:
    explicit CCrestFactorDlg(CWnd* pParent = nullptr);
    double m_target = 1.3;
    int m_enable = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
