#pragma once
// CStimmfeldSettingsDlg (dialog 787, "Stimmfeld Einstellungen"): the tone detection of the voice range
// profile. Only the tone duration and the sensitivity have enforced ranges; the other fields show hints.
#include "platform/framework/dialog.h"

class CStimmfeldSettingsDlg : public CDialog {
public:
    explicit CStimmfeldSettingsDlg(CWnd* pParent = nullptr);

    double m_dToneDuration;    // 753, s, 1 .. 4
    double m_dSensitivity;     // 491, 0 .. 1
    double m_dUpperFilterFreq; // 498, Hz
    double m_dUpperSearchFreq; // 496, Hz
    double m_dLowerFrequency;  // 494, Hz
    double m_dMaxInterruption; // 500, ms

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
