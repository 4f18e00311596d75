#pragma once
// CTwoValueDlg (dialog 789): a general entry of two numbers, each with its label, unit and range; the
// caller sets the title, the texts, the values and, when needed, the limits and reads the values back
// after IDOK. CCalibrationRoomsDlg is the name its callers in the room-acoustics set-ups use.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CTwoValueDlg : public CDialog {
public:
    explicit CTwoValueDlg(CWnd* pParent = nullptr);

    // Value 0 or 1 (0.0 for another index).
    double getValue(int index) const;
    // The value truncated toward zero.
    int getValueInt(int index) const;

    CString m_strTitle;
    CString m_strLabel1; // 602
    CString m_strLabel2; // 605
    double m_dValue1;    // 610
    double m_dValue2;    // 613
    CString m_strUnit1;  // 611
    CString m_strUnit2;  // 615
    double m_dMin1, m_dMin2;
    double m_dMax1, m_dMax2;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

typedef CTwoValueDlg CCalibrationRoomsDlg;
