#pragma once
// CDynamicOverlaysDlg (dialog 88, German template 785): which channel an overlay follows, at which
// frequency and offset, and whether it is on. The caller reads the five members after IDOK.
#include "platform/framework/dialog.h"

class CDynamicOverlaysDlg : public CDialog {
public:
    explicit CDynamicOverlaysDlg(CWnd* pParent = nullptr);

    int m_nChannel;      // 323, 1..64
    int m_nOverlay;      // 505, 1..10
    int m_bEnable;       // 434
    double m_dFrequency; // 315, Hz
    double m_dOffset;    // 291, dB

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
