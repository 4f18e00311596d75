#pragma once
// CKonfigurationDlg (dialog 105, "Konfiguration"): the frequency range of a measurement wizard.
#include "platform/framework/dialog.h"

class CKonfigurationDlg : public CDialog {
public:
    explicit CKonfigurationDlg(CWnd* pParent = nullptr);

    double m_dFrom = 0.0; // 252 "von", Hz, 0 .. 100000
    double m_dTo = 0.0;   // 255 "bis", Hz, 0 .. 100000

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
