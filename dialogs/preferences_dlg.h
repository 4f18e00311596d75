#pragma once
// CPreferencesDlg (dialog 64, "Preferences"): what the program opens at start-up and the two display
// switches. The caller fills the members and reads them back on OK.
#include "platform/framework/dialog.h"

class CPreferencesDlg : public CDialog {
public:
    explicit CPreferencesDlg(CWnd* pParent = nullptr);

    int m_nStartup = -1;     // radio group from 134: 0 default settings, 1 last state, 2 last saved, 3 file
    CString m_strFile;       // edit 333
    int m_bDisableCursor = 0; // check box 497
    int m_bDisableMeter = 0;  // check box 498

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
