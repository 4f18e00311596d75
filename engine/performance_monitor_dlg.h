#pragma once
// CPerformanceMonitorDlg (dialog 1537, modeless): the engine's processing rates and losses as the view's
// timer copies them in; Update formats them into the value controls.
#include "platform/framework/dialog.h"

class CPerformanceMonitorDlg : public CDialog {
public:
    static constexpr UINT IDD = 1537;
    static constexpr int kTimers = 4;

    explicit CPerformanceMonitorDlg(CWnd* pParent = nullptr);

    // Formats every value into its text and, when the window exists, into the controls.
    void Update();

    // Values copied in, timers indexed as the engine's monitor holds them.
    int m_nDroppedBlocks = 0;
    int m_nLostSamples = 0;
    double m_dRingFill = 0.0; // percent
    int m_nRingSize = 0;
    double m_dAverageRate[kTimers] = {};
    double m_dMinRate[kTimers] = {1e99, 1e99, 1e99, 1e99};
    int m_nLastCount[kTimers] = {};
    double m_dSlowTime[kTimers] = {};

    // The texts of the value controls.
    CString m_strDropped;
    CString m_strLost;
    CString m_strRing;
    CString m_strAverage[kTimers];
    CString m_strMin[kTimers];
    CString m_strCount[kTimers];
    CString m_strSlow[kTimers];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnReset() {}
    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterPerformanceMonitorDlgTemplate();
