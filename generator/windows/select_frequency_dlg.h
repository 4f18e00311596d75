#pragma once
// CSelectFrequencyDlg (dialog 30): one frequency, 0 to 1000000 Hz.
#include "platform/framework/dialog.h"

class CSelectFrequencyDlg : public CDialog {
public:
    explicit CSelectFrequencyDlg(CWnd* pParent = nullptr);
    double m_frequency = 1000.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
