#pragma once
// CDispProp_bar (page 38): the bar graph of the band display: on, bars per octave, decay, peak hold and
// its decay, wide-band and band level.
#include "platform/framework/property_page.h"

class CDispProp_bar : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_bar)
public:
    CDispProp_bar();

    int m_bBarGraph = 0;      // 159
    int m_nBarsPerOctave = 1; // 227: 1..50
    double m_dBarDecay = 0;   // 201: dB/s 0..150
    int m_bPeakHold = 0;      // 194
    double m_dPeakDecay = 0;  // 207: dB/s 0..150
    int m_bWideBandLevel = 0; // 1770
    int m_bBandLevel = 0;     // 1771

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
