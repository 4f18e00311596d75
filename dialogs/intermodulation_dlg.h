#pragma once
// CIntermodulationDlg (dialog 1476, "Intermodulation"): the two tone frequencies (or their automatic
// detection) and which orders of intermodulation products are shown.
#include "platform/framework/dialog.h"

class CIntermodulationDlg : public CDialog {
public:
    explicit CIntermodulationDlg(CWnd* pParent = nullptr);

    int m_nAutoDetect;    // 1527
    double m_dFrequency1; // 1526, Hz, 0.1 .. 1e9
    double m_dFrequency2; // 491, Hz, 0.1 .. 1e9
    int m_nShowOrder2;    // 1528
    int m_nShowOrder3;    // 1529
    int m_nShowOrder4;    // 1530
    int m_nShowOrder5;    // 1531

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
