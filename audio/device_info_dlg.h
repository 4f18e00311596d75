#pragma once
// CDeviceInfoDlg (dialog 1519, "Device"): the six description and value rows of a detected USB
// microphone or measurement interface.
#include "platform/framework/dialog.h"

class CDeviceInfoSheet;

class CDeviceInfoDlg : public CDialog {
public:
    explicit CDeviceInfoDlg(CWnd* pParent = nullptr);

    // The sheet whose texts are shown (filled when the dialog opens); none by default.
    CDeviceInfoSheet* m_pDevice;

protected:
    BOOL OnInitDialog() override;
};
