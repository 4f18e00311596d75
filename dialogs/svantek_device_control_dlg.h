#pragma once
// CSvantekDeviceControlDlg (dialog 1531, "SVANTEK Device control"): the picture of the sound level meter
// (bitmap 1535 on button 1711) with its START, STOP and IMPORT buttons, which do nothing yet.
#include "platform/framework/dialog.h"
#include "platform/graphics/gdi_types.h"

class CSvantekDeviceControlDlg : public CDialog {
public:
    explicit CSvantekDeviceControlDlg(CWnd* pParent = nullptr);
    ~CSvantekDeviceControlDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    HBITMAP m_hPicture = nullptr;
};
