#pragma once
// CDispProp_spectrogram (page 792): colour map and orientation of the spectrogram display.
#include "platform/framework/property_page.h"

class CDispProp_spectrogram : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_spectrogram)
public:
    CDispProp_spectrogram();

    int m_bGreyscale = 0;        // 362
    int m_bSwapAxes = 0;         // 368
    int m_bReverseTime = 0;      // 372
    int m_bReverseFrequency = 0; // 377

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
