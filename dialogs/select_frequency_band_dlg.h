#pragma once
// CSelectFrequencyBandDlg (dialog 106, "Select frequency band"): an octave or third-octave band by its
// centre frequency, or none. The lists show the centres of the measurement's band filters.
#include "platform/framework/dialog.h"

class CSelectFrequencyBandDlg : public CDialog {
public:
    explicit CSelectFrequencyBandDlg(CWnd* pParent = nullptr);

    double m_dFrequency; // a band centre in Hz
    int m_nKind;         // 0 none, 1 octave, 3 third-octave
    int m_nOctaveBands;
    int m_nThirdOctaveBands;
    int m_nChoice; // radio 754 "1/1 octave" (0), 755 "1/3 octave" (1), 756 "Off" (2)

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
