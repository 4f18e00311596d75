#pragma once
// CPassFailDlg (dialog 544): a verdict as one large word, "passed" on green or "failed" on red, with
// the test's message behind "Details". "Details" is the dialog's cancel command, so Escape and the close
// box show the details too; only "OK" closes the window.
#include "platform/framework/dialog.h"

class CPassFailDlg : public CDialog {
public:
    explicit CPassFailDlg(CWnd* parent = nullptr);

    // Shows the window modally and returns when it is closed.
    INT_PTR Show() { return DoModal(); }

    int m_bPassed = 0;
    CString m_strDetails;
    CString m_strTitle;
    CString m_strVerdict;
    int m_nFontHeight = 20;
    COLORREF m_crBackground = 0x0000FF;
    COLORREF m_crText = 0;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnDetails();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
