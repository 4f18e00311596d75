#include "app/lan_config_rx_dlg.h"

#include "app/lan_config_dlg_templates.h"
#include "platform/framework/ddx.h"

CLANConfigRXDlg::CLANConfigRXDlg(CWnd* pParent) : CDialog(IDD_LAN_CONFIG_RX, pParent) {
    RegisterLANConfigDialogTemplates();
}

void CLANConfigRXDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LAN_ON, m_bOn);
    DDX_Check(pDX, IDC_LAN_UDP, m_bUDP);
    DDX_Text(pDX, IDC_LAN_PORT, m_nPort);
    DDV_MinMaxInt(pDX, m_nPort, 0, 65535);
    DDX_Text(pDX, IDC_LAN_IP, m_strIP);
}
