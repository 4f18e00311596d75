#pragma once
// CCurvePropertiesDlg (dialog 92, "Properties"): the label, the shown flag and the line style of one
// plot curve; the line style is edited in a CLineStylesDlg on a copy, kept only when that one is
// confirmed.
#include "platform/framework/dialog.h"
#include "plot/styles/line_style.h"

class CCurvePropertiesDlg : public CDialog {
public:
    explicit CCurvePropertiesDlg(CWnd* pParent = nullptr);

    CLineStyle m_LineStyle;
    int m_bActive;      // 490
    CString m_strLabel; // edited in 593

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnLineStyles();
    DECLARE_MESSAGE_MAP()

    CString m_strEdit;
};
