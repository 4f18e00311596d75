#pragma once
// CDispZoomDlg: asks for new axis limits of a plot (x and y range, logarithmic axes) and hands them
// back only when they are consistent; inconsistent limits are explained and the dialog opens again
// with the values as entered, until they pass or the user cancels.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CDispZoomDlg : public CDialog {
public:
    explicit CDispZoomDlg(CWnd* pParent = nullptr);

    // IDOK (1) with the new log flags and limits in the members, or IDCANCEL (2) with them unchanged.
    INT_PTR Run();

    // The axis-range record: switches offered, labels, ranges shown, then the values.
    int m_xLogAllowed = 1;
    int m_yLogAllowed = 1;
    CString m_xLabel;
    CString m_yLabel;
    int m_xRangeShown = 1;
    int m_yRangeShown = 1;
    int m_xLog = 0;
    int m_yLog = 0;
    double m_yMax = 0.0;
    double m_yMin = 0.0;
    double m_xMax = 0.0;
    double m_xMin = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    // Shows the message of every failed check in order; false when any failed.
    bool CheckEntered() const;

    // The values as entered, kept over a reopening.
    int m_enteredXLog = 0;
    int m_enteredYLog = 0;
    double m_enteredYMax = 0.0;
    double m_enteredYMin = 0.0;
    double m_enteredXMax = 0.0;
    double m_enteredXMin = 0.0;
};
