#pragma once
// CDataloggerDlg (dialog 50, "Datalogger"): how long the data logger runs and how often it measures.
#include "platform/framework/dialog.h"

class CDataloggerDlg : public CDialog {
public:
    explicit CDataloggerDlg(CWnd* pParent = nullptr);

    float m_fDurationMinutes;   // 336, 0.01 .. 1e8
    float m_fMeasuresPerMinute; // 416, 0.001 .. 500

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
