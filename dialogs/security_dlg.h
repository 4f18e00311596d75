#pragma once
// CSecurityDlg (dialog 541, "Security"): collects a passcode in a masked field; its callers compare it.
// The entered text stays in the member: nothing here writes it anywhere.
#include "platform/framework/dialog.h"

class CSecurityDlg : public CDialog {
public:
    explicit CSecurityDlg(CWnd* pParent = nullptr);

    CString m_strPasscode; // edit 127

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
