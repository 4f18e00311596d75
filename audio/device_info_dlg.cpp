#include "audio/device_info_dlg.h"

#include "audio/device_dialog_templates.h"
#include "audio/device_info_sheet.h"

CDeviceInfoDlg::CDeviceInfoDlg(CWnd* pParent) : CDialog(IDD_DEVICE_INFO, pParent), m_pDevice(nullptr) {
    RegisterDeviceDialogTemplates();
}

BOOL CDeviceInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pDevice) {
        m_pDevice->fillTexts();
        for (int row = 0; row < CDeviceInfoSheet::kRows; ++row) {
            SetDlgItemText(kDeviceInfoLabels[row], m_pDevice->m_strLabel[row]);
            SetDlgItemText(kDeviceInfoValues[row], m_pDevice->m_strValue[row]);
        }
    }
    return TRUE;
}
