#pragma once
// CSelectOverlayDlg (dialog 68): which curve (or which result of arithmetic on two curves, or on a
// curve and a constant) is stored into which overlay.
#include "platform/framework/dialog.h"

class CSelectOverlayDlg : public CDialog {
public:
    enum { MAX_NAMES = 256 };

    explicit CSelectOverlayDlg(CWnd* pParent = nullptr);

    CString m_strFirstNames[MAX_NAMES];
    int m_nFirstCount;
    CString m_strSecondNames[MAX_NAMES];
    int m_nSecondCount;
    CString m_strOperationNames[MAX_NAMES];
    int m_nOperationCount;
    int m_nFirstCurve;  // 587
    int m_nOperation;   // 591
    int m_nSecondCurve; // 589
    int m_nOverlay;     // 505, 1..64
    int m_bUseConstant; // 606
    double m_dConstant; // 507

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
