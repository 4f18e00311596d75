#pragma once
// CRIAAFilterDlg (dialog 529, "RIAA Filter"): the RIAA equalisation of the input and its inverse.
#include "platform/framework/dialog.h"

class CRIAAFilterDlg : public CDialog {
public:
    explicit CRIAAFilterDlg(CWnd* pParent = nullptr);
    // Runs the dialog on the two flags; true on OK, with the flags the user left.
    static bool Edit(CWnd* pParent, int& enabled, int& inverse);

    int m_bEnabled; // 434
    int m_bInverse; // 562 "Inverse RIAA"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
