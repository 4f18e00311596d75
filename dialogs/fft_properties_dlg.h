#pragma once
// CFFTPropertiesDlg (dialog 14, "FFT properties"): the engine's FFT, MLS/chirp and calibration-offset
// settings. The caller fills the members, and copies them back after IDOK.
#include "platform/framework/dialog.h"

class CFFTPropertiesDlg : public CDialog {
public:
    explicit CFFTPropertiesDlg(CWnd* pParent = nullptr);

    int m_nAverage;                // 128, 0 .. 2048
    CString m_strFFTSize;          // combo 126
    int m_nSampleRate;             // 131, 1 .. 2000000
    int m_nWindowType;             // 0 .. 17: the radio group 1400 .. 166 and combo 556
    CString m_strSequenceSize;     // combo 217
    int m_bCalibration;            // 153
    double m_dCalibrationOffset;   // 160, -200 .. 200 dB
    int m_nDisplay;                // 290 frequency, 296 phase, 300 impulse response
    int m_nViewKind;               // 576 magnitude, 577 phase, 579 oscilloscope
    int m_nWeighting;              // combo 557
    double m_dDelay;               // 148, ms
    double m_dLength;              // 175, ms
    int m_nVectorAverage;          // 184, 0 .. 2048
    double m_dChirpStart;          // 190, 0 .. 1000000 Hz
    double m_dChirpStop;           // 198, 0 .. 1000000 Hz
    int m_nMLSChirpMode;           // 1390 off, 1388 MLS, 1389 chirp
    double m_dPhaseStartFrequency; // edited by the "Phase" button
    int m_bPhaseUnwrap;

    // The window types the list 556 offers start here (Hanning).
    static constexpr int kFirstListedWindow = 3;
    static constexpr int kWindowTypes = 18;

    afx_msg void OnPhase();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    int m_nWindowRadio = -1;
};
