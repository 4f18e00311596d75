#pragma once
// CSelectDSPOperationDlg (dialog 101, "Select DSP operation"): the curve math of one channel: first
// curve, operation, second curve or a constant, result curve. The caller copies the channel's record
// into m_Operation and back after IDOK; OK keeps the flag bits other than bit 0 (use the constant).
#include "platform/framework/dialog.h"
#include "settings/channel_settings.h"

class CSelectDSPOperationDlg : public CDialog {
public:
    enum { MAX_CURVES = 256, OPERATIONS = 17 };

    explicit CSelectDSPOperationDlg(CWnd* pParent = nullptr);

    CString m_strCurveNames[MAX_CURVES];
    int m_nCurveCount;
    // The names of the operation codes 0 to 16, as GetCurveOperationName gives them.
    CString m_strOperationNames[OPERATIONS];
    int m_nOperationCount;
    CDspOperation m_Operation;

    // The controls' values
    int m_nFirstCurve;  // 587
    int m_nSecondCurve; // 589
    int m_nResultCurve; // 594
    int m_nOperation;   // 591
    int m_bUseConstant; // 606
    double m_dConstant; // 507

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
