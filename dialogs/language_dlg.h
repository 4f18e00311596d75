#pragma once
// CLanguageDlg (dialog 49, "Language - Sprache"): the choice of the user-interface language. The
// caller sets the language code to show (0 English, 1 German, 2 Italian, 3 Spanish, 4 French) and reads
// it back after OK; -1 means no button is checked.
#include "platform/framework/dialog.h"

class CLanguageDlg : public CDialog {
public:
    explicit CLanguageDlg(CWnd* pParent = nullptr);

    int m_nLanguage;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
