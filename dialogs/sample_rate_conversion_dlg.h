#pragma once
// CSampleRateConversionDlg (dialog 22, "sample rate conversion"): trims the engine's sample-rate
// conversion while it runs. The frequency slider spans plus or minus one step around the centre rate;
// the engine's values change as the sliders and check boxes move.
#include "platform/framework/dialog.h"
#include "platform/framework/slider_ctrl.h"

class CSoundIn;

class CSampleRateConversionDlg : public CDialog {
public:
    explicit CSampleRateConversionDlg(CSoundIn* engine, CWnd* pParent = nullptr);

    double m_dStep;       // relative span of the frequency slider
    double m_dCenterRate; // Hz
    int m_nInitialPhase;  // the phase slider's position when the dialog opened
    int m_bEnabled;       // 272
    int m_nStepIndex;     // radio 134: 10 %, 1 %, 0.1 %, 100 ppm, 10 ppm, 1 ppm = 0 .. 5
    int m_bSync;          // 295

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnEnabled();
    afx_msg void OnSync();
    afx_msg void OnStep();
    afx_msg void OnReset();
    afx_msg void OnSetCenter();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpSliders();
    void ShowRate();

    CSoundIn* m_pEngine;
    CSliderCtrl m_Frequency;
    CSliderCtrl m_Phase;
    CSliderCtrl m_Shift;
};
