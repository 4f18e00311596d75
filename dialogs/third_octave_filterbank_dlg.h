#pragma once
// CThirdOctaveFilterbankDlg (dialog 55, "1/3 octave filterbank"): the band of the input's octave or
// third-octave band filter, its switch and the stop-band choice.
#include "platform/framework/dialog.h"

class CSoundIn;

class CThirdOctaveFilterbankDlg : public CDialog {
public:
    explicit CThirdOctaveFilterbankDlg(CSoundIn* engine = nullptr, CWnd* pParent = nullptr);

    int m_nBand;      // combo 435
    int m_nBandCount; // set from the table of the kind when the dialog opens
    int m_nKind;      // 1 third octave, else octave (set by the caller)
    int m_bEnabled;   // 434 "enable filterbank"
    int m_bStopBand;  // 440 "Use stop band filters"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSoundIn* m_pEngine;
};
