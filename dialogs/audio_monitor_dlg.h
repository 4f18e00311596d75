#pragma once
// CAudioMonitorDlg (dialog 1449, "Audio Monitor"): a field recorder's screen shown as its template has
// it; its buttons do nothing and the close box closes it.
#include "platform/framework/dialog.h"

class CAudioMonitorDlg : public CDialog {
public:
    explicit CAudioMonitorDlg(CWnd* pParent = nullptr);
};
