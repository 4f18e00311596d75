#pragma once
// CLANConfigRXDlg (dialog 1513, "LAN config RX"): whether this instance listens for LAN commands and
// on which port; the address shown is the computer's, read only.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CLANConfigRXDlg : public CDialog {
public:
    explicit CLANConfigRXDlg(CWnd* pParent = nullptr);

    int m_bOn = 0;
    int m_bUDP = 0;
    int m_nPort = 50023;
    CString m_strIP;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
