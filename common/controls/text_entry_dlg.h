#pragma once
// CTextEntryDlg (dialog 1490): one line of text under a caption and a prompt that the caller gives,
// with an optional unit beside the field.
#include "platform/framework/dialog.h"

class CTextEntryDlg : public CDialog {
public:
    explicit CTextEntryDlg(CWnd* pParent = nullptr);

    CString m_strCaption;
    CString m_strPrompt;
    CString m_strText;
    CString m_strUnit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

typedef CTextEntryDlg CCalibrationDlg;
