#pragma once
// CDispProp_special (page 445): refresh rate, peak interpolation, smoothing (1/N octave on a slider),
// harmonics, THD in %, history depth and the jet colours.
#include "platform/framework/property_page.h"
#include "platform/framework/slider_ctrl.h"

class CScrollBar;

class CDispProp_special : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_special)
public:
    CDispProp_special();

    int m_nRefreshMs = 100;     // 180: 1..10000
    int m_bPeakInterpolate = 0; // 432
    int m_bSmoothing = 0;       // 433
    int m_nSmoothing = 1;       // slider 438: 1..32
    int m_bEvenHarmonics = 0;   // 458
    int m_bOddHarmonics = 0;    // 457
    int m_nMaxHarmonics = 1;    // 459: 1..20
    int m_bPlotPercent = 0;     // 584
    int m_nHistoryDepth = 0;    // 191: 0..1000
    int m_bJetColor = 0;        // 448

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    void ShowSliderValue();
    CSliderCtrl m_Slider;
};
