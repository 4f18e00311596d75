#pragma once
// CHistogramCurveSelectDlg (dialog 94, "Histogram curve select"): the curve kind of the histogram.
#include "platform/framework/dialog.h"

class CHistogramCurveSelectDlg : public CDialog {
public:
    explicit CHistogramCurveSelectDlg(CWnd* pParent = nullptr);

    int m_nCurve = -1; // 0 oscilloscope, 1 period, 2 active duration, 3 differentiate

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
