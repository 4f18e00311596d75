#pragma once
// CBackgroundNoiseDlg (dialog 1470): the background noise of the STIPA evaluation: whether it is taken
// into account, its level and the wave file it is recorded in ("Auswahl" picks the file).
#include "platform/framework/dialog.h"

class CBackgroundNoiseDlg : public CDialog {
public:
    explicit CBackgroundNoiseDlg(CWnd* pParent = nullptr);

    int m_bActive = 0;
    double m_dLevel_dB = 0.0; // -200 ... 200
    CString m_strWaveFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnChoose();
    DECLARE_MESSAGE_MAP()
};
