#pragma once
// CInterfaceEepromDlg (dialog 1543 "Nerix4S EEPROM"): the service password, the vendor and product id in
// hexadecimal and the configuration-memory image to write. OK is accepted only with the service password
// and ids in range.
#include "platform/framework/dialog.h"

constexpr UINT IDD_INTERFACE_EEPROM = 1543;
constexpr int IDC_EEPROM_PASSWORD = 1763;
constexpr int IDC_EEPROM_VID = 1764;
constexpr int IDC_EEPROM_PID = 1765;
constexpr int IDC_EEPROM_IMAGE = 1766;
constexpr int IDC_EEPROM_BROWSE = 273;

class CInterfaceEepromDlg : public CDialog {
public:
    explicit CInterfaceEepromDlg(CWnd* pParent = nullptr);

    CString m_strPassword;
    CString m_strVID;
    CString m_strPID;
    CString m_strImagePath;
    int m_nVID = 0x0D8C;
    int m_nPID = 0x0167;

    afx_msg void OnBrowse();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterInterfaceEepromDlgTemplate();
