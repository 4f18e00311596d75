#pragma once
// CNameLevelDlg (dialog 1492): a name and a level in dB, each with a caller-given prompt and unit.
#include "platform/framework/dialog.h"

class CNameLevelDlg : public CDialog {
public:
    explicit CNameLevelDlg(CWnd* pParent = nullptr);

    CString m_strCaption;
    CString m_strNamePrompt;
    CString m_strLevelPrompt;
    CString m_strName;
    double m_dLevel;
    CString m_strNameUnit;
    CString m_strLevelUnit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

typedef CNameLevelDlg CCalibrationNameDlg;
