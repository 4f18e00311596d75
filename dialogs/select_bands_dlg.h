#pragma once
// CSelectBandsDlg (dialog 550): the number of bars per octave of the band display.
#include "platform/framework/dialog.h"

class CSelectBandsDlg : public CDialog {
public:
    explicit CSelectBandsDlg(CWnd* pParent = nullptr);

    int m_nBarsPerOctave; // 600, 1..32

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
