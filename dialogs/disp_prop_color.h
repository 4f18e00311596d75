#pragma once
// CDispProp_color (page 44): the background colour scheme (default, white for printing, black, other)
// with the plot background and the frame colour.
#include "common/controls/color_combo_box.h"
#include "platform/framework/property_page.h"

class CDispProp_color : public CPropertyPage {
    DECLARE_DYNCREATE(CDispProp_color)
public:
    CDispProp_color();

    int m_nBackgroundMode = 0;  // radio 495: 0 default, 1 white for printing, 2 black, 3 other
    int m_nBackgroundIndex = 0; // 643, kept unless the mode is "other"
    int m_nFrameIndex = 0;      // 641

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CColorComboBox m_Background;
    CColorComboBox m_Frame;
};
