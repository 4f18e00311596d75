#pragma once
// CChannelMergeDlg (dialog 1546, "Channel Merge"): merging a high- and a low-sensitivity channel.
#include "platform/framework/dialog.h"

class CChannelMergeDlg : public CDialog {
public:
    explicit CChannelMergeDlg(CWnd* pParent = nullptr);

    double m_dHiSenseThreshold; // 1779: dBFS, -200 .. 0
    double m_dChannelOffset;    // 291: dB
    int m_bActive;              // 506
    int m_nBlockLength;         // 1780: samples
    int m_nAlgorithm;           // 1781

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
