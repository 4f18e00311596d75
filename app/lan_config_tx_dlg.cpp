#include "app/lan_config_tx_dlg.h"

#include "app/lan_config_dlg_templates.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/ddx.h"
#include "platform/net/winsock.h"
#include "platform/system/message_box.h"

namespace {
constexpr const char* kSection = "TX remote";
constexpr const char* kKey = "IP addr.";
} // namespace

CLANConfigTXDlg::CLANConfigTXDlg(CWnd* pParent)
    : CDialog(IDD_LAN_CONFIG_TX, pParent), m_strAddressFile(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL)) {
    RegisterLANConfigDialogTemplates();
}

void CLANConfigTXDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LAN_ON, m_bOn);
    DDX_Check(pDX, IDC_LAN_UDP, m_bUDP);
    DDX_Text(pDX, IDC_LAN_IP, m_strIP);
    DDX_Text(pDX, IDC_LAN_PORT, m_nPort);
    DDV_MinMaxInt(pDX, m_nPort, 0, 65535);
}

void CLANConfigTXDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    const ULONG address = inet_addr(m_strIP.GetString());
    if (address == INADDR_NONE || address == 0) {
        CString text;
        text.Format("The IP address '%s' is not valid. A valid example  is 192.168.1.2.", m_strIP.GetString());
        AfxMessageBox(text);
        return;
    }
    EndDialog(IDOK);
}

BOOL CLANConfigTXDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_LAN_SAVE) {
        UpdateData(TRUE);
        CIniWriter(m_strAddressFile).WriteString(kSection, kKey, m_strIP);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_LAN_LOAD) {
        UpdateData(TRUE);
        m_strIP = CIniReader(m_strAddressFile).ReadString(kSection, kKey, m_strIP);
        UpdateData(FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
