/*
 * Shows a picture on a button and owns the bitmap for the dialog object's lifetime.
 */
#include "dialogs/svantek_device_control_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/gdi_api.h"

CSvantekDeviceControlDlg::CSvantekDeviceControlDlg(CWnd* pParent)
    : CDialog(IDD_SVANTEK_DEVICE_CONTROL, pParent) {
    RegisterSettingsDialogTemplates();
}

CSvantekDeviceControlDlg::~CSvantekDeviceControlDlg() {
    if (m_hPicture)
        DeleteObject(m_hPicture);
}

BOOL CSvantekDeviceControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Loaded once per object, so opening the dialog again reuses the handle. BM_SETIMAGE does not
    // take ownership, hence the delete in the destructor.
    if (!m_hPicture)
        m_hPicture = LoadBitmapResource(IDB_SVANTEK_PICTURE);
    SendDlgItemMessage(IDC_SVAN_PICTURE, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hPicture));
    return TRUE;
}
