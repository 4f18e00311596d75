#pragma once
// CFileLengthDlg (dialog 141): the length of a written wave file in seconds, 0 to 10,000,000.
#include "platform/framework/dialog.h"

class CFileLengthDlg : public CDialog {
public:
    explicit CFileLengthDlg(CWnd* pParent = nullptr);
    double m_seconds = 30.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
