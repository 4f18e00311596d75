#pragma once
// CMeasurementResultsDlg (dialog 1486): the name of a new measurement with five preset names, and the
// choices to set the measurement parameters, to level the measurement and to use the manager.
#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"

class CMeasurementResultsDlg : public CDialog {
public:
    explicit CMeasurementResultsDlg(CWnd* pParent = nullptr);

    int m_bSetParameters;    // check box 1560
    int m_bLevelMeasurement; // check box 1561
    CString m_strName;       // field 335
    int m_bUseManager;       // check box 1562
    CStringArray m_choices;  // "1" to "5"
    int m_nChoices = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void Choose(int i);
    afx_msg void OnChoice1() { Choose(0); }
    afx_msg void OnChoice2() { Choose(1); }
    afx_msg void OnChoice3() { Choose(2); }
    afx_msg void OnChoice4() { Choose(3); }
    afx_msg void OnChoice5() { Choose(4); }
    DECLARE_MESSAGE_MAP()
};
