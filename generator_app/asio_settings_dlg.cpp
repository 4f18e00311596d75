#include "generator_app/asio_settings_dlg.h"

#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/devices/asio.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"

CASIOSettingsDlg::CASIOSettingsDlg(CWnd* pParent) : CDialog(IDD_ASIO_SETTINGS, pParent) {
    RegisterTonvaleResources();
}

BOOL CASIOSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASIO_DRIVER));
    if (combo) {
        const size_t n = std::min<size_t>(m_entries.size(), static_cast<size_t>(m_driverCount) + 1);
        for (size_t i = 0; i < n && i <= static_cast<size_t>(kMaxDrivers); ++i)
            combo->AddString(m_entries[i]);
        combo->SetCurSel(m_choice + 1);
    }
    return TRUE;
}

BOOL CASIOSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ASIO_CONTROL_PANEL) {
        OnControlPanel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CASIOSettingsDlg::OnOK() {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASIO_DRIVER)))
        m_choice = combo->GetCurSel();
    CDialog::OnOK();
}

void CASIOSettingsDlg::OnControlPanel() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASIO_DRIVER));
    const int driver = combo ? combo->GetCurSel() - 1 : -1;
    m_choice = driver;
    char name[1024] = {0};
    if (driver >= 0 && AsioDriverName(driver, name, sizeof name) && AsioLoadDriver(name)) {
        ASIODriverInfo info{};
        info.asioVersion = 2;
        ASIOInit(&info);
    }
    // A driver that did not load or initialise answers the call too: ASE_NotPresent.
    if (ASIOControlPanel() == ASE_NotPresent)
        AfxMessageBox("ASIO driver not loaded \n");
    ASIODisposeBuffers();
    AsioRemoveCurrentDriver();
}
