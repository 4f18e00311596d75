#pragma once
// CSelectWindowDlg (dialog 98, "Select Window"): picks one of up to 256 named windows; the selected
// index is -1 when the list was empty.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CSelectWindowDlg : public CDialog {
public:
    static constexpr int kMaxNames = 256;

    explicit CSelectWindowDlg(CWnd* pParent = nullptr);

    CString m_names[kMaxNames];
    int m_nNames;             // names in use
    int m_nSelected;          // combo 601
    CString m_strDescription; // static 604
    CString m_strExtra;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
