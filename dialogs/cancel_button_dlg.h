#pragma once
// CCancelButtonDlg (dialog 1491, "Abbrechen"): one large cancel button that raises the flag a running
// job polls. The window stays open; the job that showed it hides it and clears the flag.
#include "platform/framework/dialog.h"

class CCancelButtonDlg : public CDialog {
public:
    explicit CCancelButtonDlg(CWnd* pParent = nullptr);

    int* m_pCancelFlag = nullptr;

protected:
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};
