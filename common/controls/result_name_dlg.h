#pragma once
// CResultNameDlg (dialog 1474): the name of a result or measurement, with five buttons that put the
// names "1" to "5" into the field.
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"

class CResultNameDlg : public CDialog {
public:
    explicit CResultNameDlg(CWnd* pParent = nullptr);

    CStringArray m_choices;
    int m_nChoices;
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Puts choice i (0..4) into the name and shows it.
    void Choose(int i);
    afx_msg void OnChoice1() { Choose(0); }
    afx_msg void OnChoice2() { Choose(1); }
    afx_msg void OnChoice3() { Choose(2); }
    afx_msg void OnChoice4() { Choose(3); }
    afx_msg void OnChoice5() { Choose(4); }
    DECLARE_MESSAGE_MAP()
};
