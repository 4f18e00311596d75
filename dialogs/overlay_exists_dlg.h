#pragma once
// COverlayExistsDlg (dialog 100): what to do with a curve stored into an overlay that is in use:
// overwrite (0), add (1), subtract (2) or average (3).
#include "platform/framework/dialog.h"

class COverlayExistsDlg : public CDialog {
public:
    explicit COverlayExistsDlg(CWnd* pParent = nullptr);

    int m_nSlot;          // 0-based
    int m_nChoice;        // radio group 134
    CString m_strMessage; // 647

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
