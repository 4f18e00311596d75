#pragma once
// CExpertPerformanceSettingsDlg (dialog 1536, "Expert performance settings"): performance switches of
// the input and of the third-octave analyser, and the input-mode boxes. All members start at 0; the
// caller copies the engine's values in and out.
#include "platform/framework/dialog.h"

class CExpertPerformanceSettingsDlg : public CDialog {
public:
    explicit CExpertPerformanceSettingsDlg(CWnd* pParent = nullptr);

    int m_bDisableAnalyser = 0;         // 1712
    int m_bMultithreadAnalyser = 0;     // 1713
    int m_bSimpleScope = 0;             // 1714
    double m_dSleepDelay = 0.0;         // 1727, ms
    double m_dTestFrequency1 = 0.0;     // 1720, Hz
    double m_dTestFrequency2 = 0.0;     // 1721, Hz
    double m_dBufferMultithread = 0.0;  // 1715, ms, 1 .. 1000000
    double m_dBufferSinglethread = 0.0; // 1726, ms, 1 .. 1000000
    int m_bCopydata = 0;                // 1716
    int m_bDLLGenerator = 0;            // 1718
    int m_bMMEGenerator = 0;            // 1717
    int m_bMMFGenerator = 0;            // 1719
    int m_bTCPClient = 0;               // 1722
    int m_bMME = 0;                     // 1723
    int m_bDirectX = 0;                 // 1724
    int m_bBufferedAnalyser = 0;        // 1725

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
