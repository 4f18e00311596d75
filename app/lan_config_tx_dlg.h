#pragma once
// CLANConfigTXDlg (dialog 1514, "LAN config TX"): the address and port of a remote instance, with a
// Save and Load of the address in the file of the folder tree's id 1003 (section "TX remote", key
// "IP addr."). OK keeps the dialog open while the address is no dotted IPv4 address.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CLANConfigTXDlg : public CDialog {
public:
    explicit CLANConfigTXDlg(CWnd* pParent = nullptr);

    int m_bOn = 0;
    int m_bUDP = 0;
    CString m_strIP = "127.0.0.1";
    int m_nPort = 50023;
    CString m_strAddressFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
