#pragma once
// CResultsListDlg (dialog 538, "Results"): a table of numbers from the caller's value call-back (an x
// column and one column per named curve, one row per result point), copied to the clipboard as
// tab-separated text, transposed when asked.
#include "common/controls/results_list_ctrl.h"
#include "platform/framework/dialog.h"

class CResultsListDlg : public CDialog {
public:
    enum { MAX_NAMES = 256 };

    explicit CResultsListDlg(CWnd* pParent = nullptr);

    CString m_strNames[MAX_NAMES]; // of the value columns
    int m_nColumnCount;
    int m_nRowCount;
    ResultsValueFunc m_pfnValue;
    void* m_pContext;
    int m_bTranspose; // 633

    // The table as the clipboard gets it: "%f\t" cells (with the decimal comma when it is on), one line
    // per row, or per column when transposed.
    CString BuildText(BOOL bTranspose) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCopyToClipboard();
    DECLARE_MESSAGE_MAP()

    CResultsListCtrl m_List;
    CString m_strTitles[MAX_NAMES + 1]; // the x column, then the names
};
