#pragma once
// CDirectivityPlotSettingsDlg (dialog 629, "Directivity plot settings"): the frequency a directivity
// plot shows and whether the polar plot is on.
#include "platform/framework/dialog.h"

class CDirectivityPlotSettingsDlg : public CDialog {
public:
    explicit CDirectivityPlotSettingsDlg(CWnd* pParent = nullptr);

    double m_dFrequency; // 315, Hz
    int m_nEnablePolar;  // 434

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
