#pragma once
// CCalibrationRefLevelDlg (dialog 632): the general entry of one number with a caption, a label in front
// of the field, a unit behind it and an allowed range. The caller sets the members, runs DoModal and on
// IDOK reads the value (and the check box, which the template keeps hidden).
#include "platform/framework/dialog.h"

class CCalibrationRefLevelDlg : public CDialog {
public:
    explicit CCalibrationRefLevelDlg(CWnd* pParent = nullptr);

    double m_dMinimum; // range of the value
    double m_dMaximum;
    CString m_strCaption; // window title
    CString m_strLabel;   // 602
    double m_dValue;      // 610
    CString m_strUnit;    // 611
    int m_nCheck;         // 177 (hidden)

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
