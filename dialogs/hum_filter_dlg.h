#pragma once
// CHumFilterDlg (dialog 640, "Hum Filter"): the hum removal, its base and its highest frequency.
#include "platform/framework/dialog.h"

class CHumFilterDlg : public CDialog {
public:
    explicit CHumFilterDlg(CWnd* pParent = nullptr);

    int m_bEnabled;      // 490 "Enable Hum Filter"
    double m_dBaseHz;    // 751: 0 .. 1e9
    double m_dMaximumHz; // 493: 0 .. 1e9

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
