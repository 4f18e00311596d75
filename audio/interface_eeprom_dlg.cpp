#include "audio/interface_eeprom_dlg.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "audio/service_password.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_INTERFACE_EEPROM;
        t.caption = "Nerix4S EEPROM";
        t.cx = 250;
        t.cy = 110;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        t.items = {
            DefPushButton("OK", IDOK, 193, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 193, 24, 50, 14),
            LText("Password", -1, 7, 9, 50, 8),
            EditText(IDC_EEPROM_PASSWORD, 60, 7, 120, 12, ES_AUTOHSCROLL | ES_PASSWORD),
            LText("VID hex", -1, 7, 27, 50, 8),
            EditText(IDC_EEPROM_VID, 60, 25, 50, 12),
            LText("PID hex", -1, 7, 45, 50, 8),
            EditText(IDC_EEPROM_PID, 60, 43, 50, 12),
            EditText(IDC_EEPROM_IMAGE, 7, 66, 180, 12),
            PushButton("Browse", IDC_EEPROM_BROWSE, 193, 65, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The text as a hexadecimal number, taken as unsigned 32 bits (a negative entry is a large number).
uint32_t HexValue(const CString& text) {
    return static_cast<uint32_t>(std::strtoull(text.GetString(), nullptr, 16));
}

} // namespace

BEGIN_MESSAGE_MAP(CInterfaceEepromDlg, CDialog)
ON_BN_CLICKED(IDC_EEPROM_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CInterfaceEepromDlg::CInterfaceEepromDlg(CWnd* pParent) : CDialog(IDD_INTERFACE_EEPROM, pParent) {
    RegisterTemplate();
}

void CInterfaceEepromDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EEPROM_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_EEPROM_VID, m_strVID);
    DDX_Text(pDX, IDC_EEPROM_PID, m_strPID);
    DDX_Text(pDX, IDC_EEPROM_IMAGE, m_strImagePath);
}

BOOL CInterfaceEepromDlg::OnInitDialog() {
    m_strVID.Format("%x", m_nVID);
    m_strPID.Format("%x", m_nPID);
    return CDialog::OnInitDialog();
}

void CInterfaceEepromDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!CheckServicePassword(m_strPassword)) {
        AfxMessageBox("Wrong password");
        return;
    }
    uint32_t vid = HexValue(m_strVID), pid = HexValue(m_strPID);
    if (vid < 1 || vid > 0xFFFF) {
        AfxMessageBox("VID must be between 1 and FFFF");
        return;
    }
    if (pid > 0xFFFF) {
        AfxMessageBox("PID must be between 0 and FFFF");
        return;
    }
    m_nVID = static_cast<int>(vid);
    m_nPID = static_cast<int>(pid);
    EndDialog(IDOK);
}

void CInterfaceEepromDlg::OnBrowse() {
    CFileDialog dlg(TRUE, ".*", nullptr, OFN_HIDEREADONLY, "EEprom files (*.bin)|*.bin||", this);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_EEPROM_IMAGE, dlg.GetPathName());
}

void RegisterInterfaceEepromDlgTemplate() {
    RegisterTemplate();
}
