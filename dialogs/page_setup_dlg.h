#pragma once
// CPageSetupDlg (dialog 66, "Page Setup"): the print annotation of a measurement view and its window
// title. The view fills the members, shows the dialog and on OK takes them back.
#include "platform/framework/dialog.h"

class CPageSetupDlg : public CDialog {
public:
    explicit CPageSetupDlg(CWnd* pParent = nullptr);

    int m_nPrintAnnotations;  // check box 499
    CString m_strAnnotation;  // edit 501
    CString m_strWindowTitle; // edit 502

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
