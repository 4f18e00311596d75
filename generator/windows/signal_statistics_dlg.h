#pragma once
// CSignalStatisticsDlg (dialog 534): peak, RMS and crest factor of both channels of a generator, as
// texts and as bars over -100 .. 0 dB.
#include "platform/framework/dialog.h"

class CSignalStatisticsDlg : public CDialog {
public:
    static constexpr double kThreshold = 1e-20;

    explicit CSignalStatisticsDlg(CWnd* pParent = nullptr);

    void Refresh();

    // Linear fractions of full scale, set by the owner.
    double m_crest = 0.0;
    double m_peak1 = 0.0;
    double m_rms1 = 0.0;
    double m_rms2 = 0.0;
    double m_peak2 = 0.0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
